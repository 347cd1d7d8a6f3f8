// Starts like the program does and saves like "Exit Program" does, in the folder given as
// the one argument, with the clock pinned to noon two days after the log's day 0. A test
// arms the fault hook through MTBE_FAULT_AT to end it at any file operation of the save; a
// save that runs to its end prints how many file operations it made.

#include "core/tankset.h"
#include "storage/private/faultpoint.h"
#include "storage/tankfiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <QTime>

namespace {

// The tanks of the worked examples: Regular 1, Premium after a delivery, Mid-grade with a
// negative estimate, and an unnamed tank.
mtbe::tankset SavedTanks() {
    mtbe::tankset tanks;
    tanks.tankname = {"Regular 1", "Premium", "Mid-grade", ""};
    tanks.refills = {0, 1, -3, 0};
    tanks.gallonsdelivered = {0, 800, 0, 0};
    tanks.gallonsremaining = {0, 200, 0, 0};
    tanks.beforepct = {0, 5, 1, 0};
    tanks.afterpct = {0, 1, 1, 0};
    tanks.deliveredpct = {0, 0, 0, 0};
    return tanks;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: exitsave FOLDER\n";
        return 2;
    }
    mtbe::TankFiles files(mtbe::DataFolder{
        app.arguments().at(1), [] { return QDateTime(QDate(1900, 1, 1), QTime(12, 0)); }});

    mtbe::tankset loaded;
    files.load(loaded);
    if (const auto failure = files.save(SavedTanks())) {
        err << failure->file << ": " << failure->reason << '\n';
        return 1;
    }
    // How many file operations the fault hook saw, for the test to check it covered them all.
    QTextStream(stdout) << mtbe::faults::Count() << '\n';
    return 0;
}
