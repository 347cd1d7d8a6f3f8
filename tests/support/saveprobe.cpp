// One start and one "Exit Program" of the program's files without its screens, for the tests
// that run the save as another user, under strace, or with the fault hook armed through
// MTBE_FAULT_AT (to fail or end it at any file operation). Loads FOLDER's previous.txt as the
// program does, then saves the worked example's tanks with the clock pinned to noon two days
// after the log's day 0. Prints what the load and the save reported, one line each,
// tab-separated: "loaded" or "damaged FILE REASON", then "saved N" (N: the file operations
// the fault hook saw) or "failed FILE REASON". Exits 0 when the save succeeded, 1 when it
// failed.

#include "storage/private/faultpoint.h"
#include "storage/tankfiles.h"
#include "tests/support/pinnedclock.h"
#include "tests/support/workedexample.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <QTime>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: save_probe FOLDER\n";
        return 2;
    }
    QTextStream out(stdout);
    mtbe::TankFiles files(mtbe::DataFolder{
        arguments[1], mtbe::test::PinnedClock(QDateTime(QDate(1900, 1, 1), QTime(12, 0)))});
    mtbe::tankset loaded;
    const mtbe::LoadOutcome outcome = files.load(loaded);
    if (outcome.damaged)
        out << "damaged\t" << outcome.file << '\t' << outcome.reason << Qt::endl;
    else
        out << "loaded" << Qt::endl;
    if (const std::optional<mtbe::SaveFailure> failure = files.save(mtbe::test::WorkedExample())) {
        out << "failed\t" << failure->file << '\t' << failure->reason << '\n';
        return 1;
    }
    out << "saved\t" << mtbe::faults::Count() << '\n';
    return 0;
}
