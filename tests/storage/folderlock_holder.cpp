// Holds the data folder's lock like a running calculator: takes it in FOLDER, says "locked"
// (or why not), then keeps it until its standard input ends, or until it is killed, as a
// crash would end it.

#include "storage/folderlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        QTextStream(stderr) << "usage: folderlock_holder FOLDER\n";
        return 2;
    }
    mtbe::FolderLock lock(mtbe::DataFolder{app.arguments().at(1), mtbe::SystemClock});
    if (lock.lock() != mtbe::FolderLock::Result::Locked) {
        QTextStream(stdout) << "not locked\n";
        return 1;
    }
    QTextStream(stdout) << "locked" << Qt::endl;
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    input.readAll();
    return 0;
}
