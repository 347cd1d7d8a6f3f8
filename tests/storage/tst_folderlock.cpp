// One calculator per data folder: the lock another running calculator holds is refused, and
// the lock a crashed one left behind is taken over once it has not been renewed for five
// minutes, or at once where this PC has started again since.

#include "storage/folderlock.h"
#include "tests/support/files.h"
#include "tests/support/lockfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>

#include <memory>

#include <sys/stat.h>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace mtbe;
using namespace mtbe::test;

namespace {

DataFolder At(const QString& path) {
    return {path, SystemClock};
}

// A calculator's lock in another process, up and holding by the time this returns.
class Holder {
  public:
    explicit Holder(const QString& folder)
        : Holder(QStringLiteral(MTBE_FOLDERLOCK_HOLDER), {folder}) {}
    // The holder started by `program` with `arguments`, such as a shell that starts it.
    Holder(const QString& program, const QStringList& arguments) {
        process_.start(program, arguments);
        // The whole line, which may come in parts; trimmed: a Windows program ends it in CR LF.
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        said_ = QString::fromUtf8(process_.readLine().trimmed());
        locked_ = said_ == QLatin1String("locked") || said_.startsWith(QLatin1String("locked\t"));
    }
    ~Holder() {
        process_.kill();
        process_.waitForFinished();
    }
    bool locked() const { return locked_; }
    QString said() const { return said_; }
    // Ended of itself, within a bounded time.
    bool ended() { return process_.waitForFinished(30000); }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }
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
    QString said_;
    bool locked_ = false;
};

QString LockFile(const QTemporaryDir& folder) {
    return folder.filePath(FolderLock::FileName);
}

// The id of a process that has ended: it names no process here.
qint64 EndedProcessId() {
    QProcess ended; // without a folder the holder only says how to call it
    ended.start(QStringLiteral(MTBE_FOLDERLOCK_HOLDER), {});
    if (!ended.waitForStarted())
        return 0;
    const qint64 pid = ended.processId();
    return ended.waitForFinished() ? pid : 0;
}

// A lock as QLockFile writes it on this PC, for process `pid` since the start `boot`.
QByteArray LockOfThisPc(qint64 pid, const QByteArray& boot) {
    return QByteArray::number(pid) + "\nmtbe-calculator\n" + QSysInfo::machineHostName().toUtf8() +
           "\n" + QSysInfo::machineUniqueId() + "\n" + boot + "\n";
}

qint64 SecondsSinceModified(const QString& name) {
    return QFileInfo(name).lastModified().secsTo(QDateTime::currentDateTime());
}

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
        QVERIFY(second.holder());
        QCOMPARE(second.holder()->pid, QCoreApplication::applicationPid());
        QVERIFY(second.holder()->thisPc);
        QCOMPARE(second.shownFile(), QDir(folder.path()).filePath("mtbe-calculator.lock"));
    }

    void runningCalculatorHoldsTheFolder() {
        QTemporaryDir folder;
        Holder running(folder.path());
        QVERIFY(running.locked());
        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(), FolderLock::Result::HeldElsewhere);
        QVERIFY(lock.holder());
        QCOMPARE(lock.holder()->pid, running.pid());

        // Once it has ended, the folder is free again and no lock file is left.
        running.end();
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath("mtbe-calculator.lock")));
        QCOMPARE(lock.lock(), FolderLock::Result::Locked);
    }

    // A crash leaves the lock file behind, as it was last renewed: the folder must not stay
    // locked for good, but is kept until five minutes have gone without a renewal.
    void crashedCalculatorsLockIsTakenOver() {
        QTemporaryDir folder;
        Holder crashed(folder.path());
        QVERIFY(crashed.locked());
        crashed.crash();
        QVERIFY(QFile::exists(LockFile(folder)));
        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(), FolderLock::Result::HeldElsewhere);
        QVERIFY(Age(LockFile(folder), std::chrono::minutes(6)));
        QCOMPARE(lock.lock(), FolderLock::Result::Locked);
        QVERIFY(!lock.takenOver()); // a lock of this PC: nothing to tell
    }

    void lockOfThisPcNamingNoProcess_data() {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("earlierBoot");
        QTest::addColumn<bool>("takenOver");
        // clang-format off
        QTest::newRow("renewed just now")            << 0   << false << false;
        QTest::newRow("renewed four minutes ago")    << 240 << false << false;
        QTest::newRow("not renewed for six minutes") << 360 << false << true;
        QTest::newRow("renewed before this start")   << 0   << true  << true;
        // clang-format on
    }

    // A calculator in another PID namespace, or one sharing the folder where locks are not
    // shared, names a process id that runs nothing here: its renewals keep the folder.
    void lockOfThisPcNamingNoProcess() {
        QFETCH(int, ageSeconds);
        QFETCH(bool, earlierBoot);
        QFETCH(bool, takenOver);
        const QByteArray boot = QSysInfo::bootUniqueId();
        if (earlierBoot && boot.isEmpty())
            QSKIP("this system tells no boot id");
        QTemporaryDir folder;
        const qint64 gone = EndedProcessId();
        QVERIFY(gone > 0);
        const QByteArray content =
            LockOfThisPc(gone, earlierBoot ? QByteArray("an-earlier-boot") : boot);
        QVERIFY(PutLock(LockFile(folder), content, std::chrono::seconds(ageSeconds)));

        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(),
                 takenOver ? FolderLock::Result::Locked : FolderLock::Result::HeldElsewhere);
        if (takenOver) {
            QVERIFY(FileBytes(LockFile(folder))
                        .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
        } else {
            QVERIFY(lock.holder() && lock.holder()->thisPc);
            QCOMPARE(lock.holder()->pid, gone);
            QCOMPARE(FileBytes(LockFile(folder)), content);
        }
    }

    // The same kept renewed by a process of its own that names no process of this PC: no
    // start takes it, however long it runs.
    void lockRenewedByAnotherProcessNamingNoProcess() {
#ifdef Q_OS_WIN
        QSKIP("the renewing shell is a POSIX one");
#else
        QTemporaryDir folder;
        const qint64 gone = EndedProcessId();
        QVERIFY(gone > 0);
        QVERIFY(PutLock(LockFile(folder), LockOfThisPc(gone, QSysInfo::bootUniqueId()),
                        std::chrono::minutes(10)));
        QProcess renewing;
        renewing.start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("while :; do touch \"$1\"; sleep 1; done"),
                        QStringLiteral("sh"), LockFile(folder)});
        QVERIFY(renewing.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(SecondsSinceModified(LockFile(folder)) < 60, 30000);
        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(), FolderLock::Result::HeldElsewhere);
        QCOMPARE(lock.holder()->pid, gone);
        renewing.kill();
        renewing.waitForFinished();
#endif
    }

    void lockOfAnotherPc_data() {
        using namespace std::chrono_literals;
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("takenOver");
        const QByteArray other = LockOf(4711, "tills-pc");
        // Written before lock files recorded the machine: told apart by the host name.
        const QByteArray byNameOnly = "4711\nmtbe-calculator\ntills-pc\n";
        // clang-format off
        QTest::newRow("renewed a minute ago")         << other      << 60    << false;
        QTest::newRow("renewed four minutes ago")     << other      << 240   << false;
        QTest::newRow("stamped an hour ahead")        << other      << -3600 << false;
        QTest::newRow("not renewed for six minutes")  << other      << 360   << true;
        QTest::newRow("not renewed for a day")        << other      << 86400 << true;
        QTest::newRow("host name only, six minutes")  << byNameOnly << 360   << true;
        QTest::newRow("host name only, one minute")   << byNameOnly << 60    << false;
        // clang-format on
    }

    // Hand-made: another PC's calculator holds the folder until five minutes without renewal.
    void lockOfAnotherPc() {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, takenOver);
        QTemporaryDir folder;
        QVERIFY(PutLock(LockFile(folder), content, std::chrono::seconds(ageSeconds)));

        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(),
                 takenOver ? FolderLock::Result::Locked : FolderLock::Result::HeldElsewhere);
        const std::optional<LockHolder> found = takenOver ? lock.takenOver() : lock.holder();
        QVERIFY(found);
        QCOMPARE(found->host, QStringLiteral("tills-pc"));
        QCOMPARE(found->pid, 4711);
        QVERIFY(!found->thisPc);
        QVERIFY(qAbs(found->renewedAt.secsTo(QDateTime::currentDateTimeUtc()) - ageSeconds) < 30);
        if (takenOver) {
            QVERIFY(!lock.holder());
            QVERIFY(FileBytes(LockFile(folder))
                        .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
        } else {
            QVERIFY(!lock.takenOver());
            QCOMPARE(FileBytes(LockFile(folder)), content);
        }
    }

    // On this PC a lock is judged by its process: one that runs is never taken over by age.
    void lockOfThisPcIsNeverStaleByAge() {
        QTemporaryDir folder;
        FolderLock first(At(folder.path()));
        QCOMPARE(first.lock(), FolderLock::Result::Locked);
        QVERIFY(Age(LockFile(folder), std::chrono::hours(24)));
        FolderLock second(At(folder.path()));
        QCOMPARE(second.lock(), FolderLock::Result::HeldElsewhere);
        QVERIFY(second.holder() && second.holder()->thisPc);
    }

    void heldLockIsRenewed() {
        QTemporaryDir folder;
        FolderLock lock(At(folder.path()), std::chrono::milliseconds(50));
        QCOMPARE(lock.lock(), FolderLock::Result::Locked);
        QVERIFY(Age(LockFile(folder), std::chrono::hours(1)));
        QTRY_VERIFY_WITH_TIMEOUT(SecondsSinceModified(LockFile(folder)) < 60, 30000);
    }

    // A calculator that runs on another PC (here: another host name and machine id, in a
    // namespace of its own) renews its lock, so an old time stamp never lets a start take it.
    void renewedLockOfAnotherPcIsRefused() {
        QTemporaryDir folder;
        QTemporaryDir place;
        const QString machineId = place.filePath(QStringLiteral("machine-id"));
        QFile fake(machineId);
        QVERIFY(fake.open(QIODevice::WriteOnly) &&
                fake.write("0123456789abcdef0123456789abcdef\n") > 0);
        fake.close();
        // Qt reads the machine id from either file.
        const QString shell =
            QStringLiteral("for id in /etc/machine-id /var/lib/dbus/machine-id; do"
                           "  if [ -e $id ]; then mount --bind \"$1\" $id || exit 1; fi; done;"
                           "hostname tills-pc && exec \"$2\" \"$3\" 100");
        Holder other(QStringLiteral("unshare"),
                     {QStringLiteral("--uts"), QStringLiteral("--mount"), QStringLiteral("sh"),
                      QStringLiteral("-c"), shell, QStringLiteral("sh"), machineId,
                      QStringLiteral(MTBE_FOLDERLOCK_HOLDER), folder.path()});
        if (!other.locked())
            QSKIP(qPrintable(QStringLiteral("no namespace of another PC here: ") + other.errors()));
        QVERIFY(FileBytes(LockFile(folder)).contains("\ntills-pc\n"));

        QVERIFY(Age(LockFile(folder), std::chrono::minutes(10)));
        QTRY_VERIFY_WITH_TIMEOUT(SecondsSinceModified(LockFile(folder)) < 60, 30000);
        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(), FolderLock::Result::HeldElsewhere);
        QVERIFY(lock.holder());
        QCOMPARE(lock.holder()->host, QStringLiteral("tills-pc"));
        QVERIFY(!lock.holder()->thisPc);
    }

    void oddShapesInTheLocksPlace_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("name"); // the lock's, or its removal helper's
        QTest::addColumn<QString>("said"); // the holder's first line starts so
        const QString lock = FolderLock::FileName;
        const QString helper = FolderLock::FileName + QStringLiteral(".rmlock");
        const QString unsound = QStringLiteral("unsound\t%1\t");
        // clang-format off
        QTest::newRow("FIFO")                    << "fifo"     << lock   << unsound.arg(lock) + "it is a FIFO (named pipe), not a regular file";
        QTest::newRow("FIFO as removal helper")  << "fifo"     << helper << unsound.arg(helper) + "it is a FIFO (named pipe), not a regular file";
        QTest::newRow("link to /dev/zero")       << "zero"     << lock   << unsound.arg(lock) + "it is a link to /dev/zero, outside its folder";
        QTest::newRow("sparse 20 GB file")       << "sparse"   << lock   << unsound.arg(lock) + "it holds ";
        QTest::newRow("directory")               << "folder"   << lock   << unsound.arg(lock) + "it is a directory, not a regular file";
        QTest::newRow("dangling link")           << "dangling" << lock   << unsound.arg(lock) + "it is a link, which a lock file never is";
        QTest::newRow("empty, a minute old")     << "empty"    << lock   << "locked";
        QTest::newRow("garbage, a minute old")   << "garbage"  << lock   << "locked";
        QTest::newRow("empty, just made")        << "new"      << lock   << "not locked";
        // clang-format on
    }

    // What a crash, a full disk or a hand leaves in the lock's place: the start ends in a
    // bounded time and memory, says what it found, and takes a lock that reads as none.
    void oddShapesInTheLocksPlace() {
        QFETCH(QString, shape);
        QFETCH(QString, name);
        QFETCH(QString, said);
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (prlimit.isEmpty())
            QSKIP("prlimit is not installed");
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        if (shape == QLatin1String("fifo")) {
#ifdef Q_OS_WIN
            QSKIP("Windows makes no FIFO");
#else
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
#endif
        } else if (shape == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (shape == QLatin1String("sparse")) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(20LL << 30));
        } else if (shape == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(name));
        } else if (shape == QLatin1String("dangling")) {
            QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone")), path));
        } else {
            const QByteArray content = shape == QLatin1String("garbage") ? "\x01\xff lock?" : "";
            const bool old = shape != QLatin1String("new");
            QVERIFY(PutLock(path, content, std::chrono::seconds(old ? 60 : 0)));
        }
        // 1 GiB of address space: a read of the whole /dev/zero or 20 GB cannot fit. The
        // sanitizer reserves terabytes for its shadow at start, so there the bound is on
        // resident memory, which it watches itself.
        const QString holderProgram = QStringLiteral(MTBE_FOLDERLOCK_HOLDER);
        const bool sanitized = MTBE_SANITIZED;
        const QString bounded = sanitized ? QStringLiteral("env") : prlimit;
        const QStringList arguments{sanitized ? QStringLiteral("ASAN_OPTIONS=") +
                                                    qEnvironmentVariable("ASAN_OPTIONS") +
                                                    QStringLiteral(":hard_rss_limit_mb=1024")
                                              : QStringLiteral("--as=1073741824"),
                                    holderProgram, folder.path()};
        Holder holder(bounded, arguments);
        QVERIFY2(holder.said().startsWith(said), qPrintable(holder.said() + holder.errors()));
    }

    // Under `ulimit -f 0` the lock cannot be written; what that leaves keeps no later start out.
    void fileSizeLimitLeavesNoLockThatRefusesEveryStart() {
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (prlimit.isEmpty())
            QSKIP("prlimit is not installed");
        QTemporaryDir folder;
        {
            Holder limited(prlimit, {QStringLiteral("--fsize=0"),
                                     QStringLiteral(MTBE_FOLDERLOCK_HOLDER), folder.path()});
            QVERIFY2(!limited.locked(), qPrintable(limited.said() + limited.errors()));
            QVERIFY(limited.ended());
        }
        if (QFile::exists(LockFile(folder)))
            QVERIFY(Age(LockFile(folder), std::chrono::minutes(1)));
        FolderLock lock(At(folder.path()));
        QCOMPARE(lock.lock(), FolderLock::Result::Locked);
    }

    // A folder that takes no new file while its previous.txt may be written (the save then
    // rewrites it in place), as an operator who does not own the folder has it: no lock file
    // can be made, and a second calculator is kept out all the same.
    void secondCalculatorKeptOutWithoutLockFile() {
#ifdef Q_OS_WIN
        QSKIP("an operator who does not own the folder is set up with setpriv, on Linux");
#else
        if (::geteuid() != 0)
            QSKIP("a folder of another owner needs root to set up");
        QTemporaryDir place;
        QVERIFY(QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ReadOther |
                                                        QFile::ExeOther));
        const QString holder = place.filePath(QStringLiteral("folderlock_holder"));
        QVERIFY(QFile::copy(QStringLiteral(MTBE_FOLDERLOCK_HOLDER), holder));
        QVERIFY(QFile::setPermissions(holder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
        const QString data = place.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkdir(data));
        const QString previous = QDir(data).filePath(QStringLiteral("previous.txt"));
        QVERIFY(WriteFile(previous, "\"A\",\"1.00\",0\r\n"));
        QVERIFY(QFile::setPermissions(previous, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadOther | QFile::WriteOther));
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), 0555), 0);
        const QStringList asNobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                   QStringLiteral("--clear-groups"), holder, data};

        auto first = std::make_unique<Holder>(QStringLiteral("setpriv"), asNobody);
        if (!first->locked() && first->errors().contains(QLatin1String("setpriv")))
            QSKIP(qPrintable(QStringLiteral("cannot run as an unprivileged user: ") +
                             first->errors()));
        // Why no lock file, which the start tells the operator before anything is typed.
        QCOMPARE(first->said(), QStringLiteral("locked\t") + qt_error_string(EACCES));
        Holder second(QStringLiteral("setpriv"), asNobody);
        QCOMPARE(second.said(), QStringLiteral("not locked"));
        first->end();
        first.reset();
        Holder third(QStringLiteral("setpriv"), asNobody);
        QCOMPARE(third.said(), QStringLiteral("locked\t") + qt_error_string(EACCES));
        QVERIFY(!QFile::exists(QDir(data).filePath(FolderLock::FileName)));
#endif
    }

    void folderThatTakesNoLockFile() {
        QTemporaryDir place;
        FolderLock lock(At(place.filePath("not-there")));
        QCOMPARE(lock.lock(), FolderLock::Result::NotPossible);
    }
};

QTEST_GUILESS_MAIN(FolderLockTest)
#include "tst_folderlock.moc"
