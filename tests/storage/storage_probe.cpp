// One run of the program's files without its screens: load FOLDER's previous.txt, add one
// to every refill estimate, save. Prints what the load and the save reported, one line
// each, tab-separated; exits 0 when the save succeeded, 1 when it failed. Tests run it as
// another user or with MTBE_FAULT_AT set.

#include "storage/tankfiles.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream out(stdout);
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: storage_probe FOLDER\n";
        return 2;
    }
    mtbe::DataFolder folder = mtbe::DataFolder::current();
    folder.path = arguments[1];
    mtbe::TankFiles files(folder);
    mtbe::tankset tanks;
    const mtbe::LoadOutcome loaded = files.load(tanks);
    if (loaded.damaged)
        out << "damaged\t" << loaded.file << '\t' << loaded.reason << Qt::endl;
    else
        out << "loaded" << Qt::endl;
    for (float& refills : tanks.refills)
        refills += 1;
    const std::optional<mtbe::SaveFailure> failure = files.save(tanks);
    if (failure) {
        out << "failed\t" << failure->file << '\t' << failure->reason << '\n';
        return 1;
    }
    out << "saved\n";
    return 0;
}
