// One calculator per data folder: the lock another running calculator holds is refused, and
// the lock a crashed one left behind is taken over.

#include "storage/folderlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mtbe;

namespace {

DataFolder At(const QString& path) {
    return {path, SystemClock};
}

// A calculator's lock in another process, up and holding by the time this returns.
class Holder {
  public:
    explicit Holder(const QString& folder) {
        process_.start(QStringLiteral(MTBE_FOLDERLOCK_HOLDER), {folder});
        // The whole line, which may come in parts; trimmed: a Windows program ends it in CR LF.
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        locked_ = process_.readLine().trimmed() == "locked";
    }
    ~Holder() {
        process_.kill();
        process_.waitForFinished();
    }
    bool locked() const { return locked_; }
    qint64 pid() const { return process_.processId(); }
    void crash() {
        process_.kill();
        process_.waitForFinished();
    }
    void end() {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }

  private:
    QProcess process_;
    bool locked_ = false;
};

} // namespace

class FolderLockTest : public QObject {
    Q_OBJECT

  private slots:
    void secondLockInTheSameProgramIsRefused() {
        QTemporaryDir folder;
        FolderLock first(At(folder.path()));
        QCOMPARE(first.lock(), FolderLock::Result::Locked);
        FolderLock second(At(folder.path()));
        QCOMPARE(second.lock(), FolderLock::Result::HeldElsewhere);
        QVERIFY2(second.holder().startsWith(
                     QStringLiteral("process %1 on host ").arg(QCoreApplication::applicationPid())),
                 qPrintable(second.holder()));
        QCOMPARE(second.shownFile(), QDir(folder.path()).filePath("mtbe-calculator.lock"));
    }

    void runningCalculatorHoldsTheFolder() {
        QTemporaryDir folder;
        Holder running(folder.path());
        QVERIFY(running.locked());
        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(), FolderLock::Result::HeldElsewhere);
        QVERIFY2(lock.holder().startsWith(QStringLiteral("process %1 ").arg(running.pid())),
                 qPrintable(lock.holder()));

        // Once it has ended, the folder is free again and no lock file is left.
        running.end();
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath("mtbe-calculator.lock")));
        QCOMPARE(lock.lock(), FolderLock::Result::Locked);
    }

    // A crash leaves the lock file behind; the folder must not stay locked for good.
    void crashedCalculatorsLockIsTakenOver() {
        QTemporaryDir folder;
        Holder crashed(folder.path());
        QVERIFY(crashed.locked());
        crashed.crash();
        QVERIFY(QFile::exists(QDir(folder.path()).filePath("mtbe-calculator.lock")));
        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(), FolderLock::Result::Locked);
    }

    void folderThatTakesNoLockFile() {
        QTemporaryDir place;
        FolderLock lock(At(place.filePath("not-there")));
        QCOMPARE(lock.lock(), FolderLock::Result::NotPossible);
    }
};

QTEST_GUILESS_MAIN(FolderLockTest)
#include "tst_folderlock.moc"
