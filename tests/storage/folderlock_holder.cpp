// Holds the data folder's lock like a running calculator: takes it in FOLDER, says "locked"
// (and why no lock file could be made, where it could not; or "unsound", the name and what it
// is, or "not locked"), then keeps it, renewing it every
// RENEW_MS milliseconds (default: as the calculator does), until its standard input ends, or until
// it is killed, as a crash would end it.

#include "storage/folderlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QTextStream>

#include <chrono>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        QTextStream(stderr) << "usage: folderlock_holder FOLDER [RENEW_MS]\n";
        return 2;
    }
    const std::chrono::milliseconds renewEvery =
        arguments.size() == 3 ? std::chrono::milliseconds(arguments.at(2).toLongLong())
                              : mtbe::FolderLock::RenewalInterval;
    mtbe::FolderLock lock(mtbe::DataFolder{arguments.at(1), mtbe::SystemClock}, renewEvery);
    switch (lock.lock()) {
    case mtbe::FolderLock::Result::Locked:
        break;
    case mtbe::FolderLock::Result::Unsound:
        QTextStream(stdout) << "unsound\t" << lock.unsound()->first << '\t'
                            << lock.unsound()->second << '\n';
        return 1;
    case mtbe::FolderLock::Result::HeldElsewhere:
    case mtbe::FolderLock::Result::NotPossible:
        QTextStream(stdout) << "not locked\n";
        return 1;
    }
    // Where no lock file could be made, also why, as the start tells the operator.
    QTextStream(stdout) << "locked"
                        << (lock.noLockFile() ? '\t' + lock.noLockFile()->reason : QString())
                        << Qt::endl;
    // The renewal runs on the event loop; standard input is waited for beside it.
    std::thread waitForEnd([&app] {
        QFile input;
        input.open(stdin, QIODevice::ReadOnly);
        input.readAll();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = app.exec();
    waitForEnd.join();
    return status;
}
