// The failures an operator really meets: a full disk, a read-only mount, a folder or files
// the user may not write. Root ignores file permissions, so those cases run the probe as
// nobody through setpriv. A case that cannot run here skips and says why.

#include "storage/deliverylog.h"
#include "storage/folderlock.h"
#include "storage/private/carryover.h"
#include "storage/private/deliverylogfile.h"
#include "storage/private/faultpoint.h"
#include "storage/tankfiles.h"
#include "tests/storage/faultedsave.h"
#include "tests/storage/testdata.h"
#include "tests/support/files.h"
#include "tests/support/mount.h"
#include "tests/support/pinnedclock.h"
#include "tests/support/programrun.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/workedexample.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mtbe;
using namespace mtbe::test;
using namespace testdata;

namespace {

const QString Nobody = QStringLiteral("65534");

// What the probe and the system's tools print is text.
struct Run {
    int exitCode = -1;
    QString output;
    QString errors;
};

Run Execute(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    const ProgramRun run = RunProgram(program, arguments, {environment, {}});
    return {run.exitCode, QString::fromUtf8(run.output), QString::fromUtf8(run.errors)};
}

bool IsRoot() {
    return ::geteuid() == 0;
}

// Enters a folder named in bytes for the test and goes back to where it was, however the
// test ends.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const QByteArray& folder) {
        char before[PATH_MAX];
        entered_ = ::getcwd(before, sizeof before) && ::chdir(folder.constData()) == 0;
        before_ = before;
    }
    ~WorkingDirectory() {
        if (entered_ && ::chdir(before_.constData()) != 0)
            qFatal("cannot go back to %s", before_.constData());
    }
    bool entered() const { return entered_; }

  private:
    QByteArray before_;
    bool entered_ = false;
};

void WriteBytesAt(const QByteArray& path, const QByteArray& bytes) {
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(file >= 0);
    QCOMPARE(::write(file, bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    ::close(file);
}

QByteArray ReadBytesAt(const QByteArray& path) {
    QByteArray bytes;
    const int file = ::open(path.constData(), O_RDONLY);
    if (file < 0)
        return bytes;
    char chunk[4096];
    for (ssize_t got; (got = ::read(file, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, got);
    ::close(file);
    return bytes;
}

} // namespace

class StorageSystemTest : public QObject {
    Q_OBJECT

  private slots:
    void fullDisk_data() {
        QTest::addColumn<qint64>("logLength");
        QTest::addColumn<QString>("failingFile");

        // 208 more bytes fit in log.dat's page; the new previous.txt needs a page of its own.
        QTest::newRow("carry-over cannot be written") << qint64(208) << "previous.txt";
        // 78 records end 40 bytes before a 4 KiB page boundary: the next one tears there.
        QTest::newRow("record crossing a page boundary") << qint64(78 * 52) << "log.dat";
    }

    void fullDisk() {
        QFETCH(qint64, logLength);
        QFETCH(QString, failingFile);
        if (!IsRoot())
            QSKIP("mounting a small tmpfs needs root");

        ScratchFolder folder;
        const Mount tmpfs({"-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs"}, folder.path());
        if (!tmpfs.mounted())
            QSKIP(qPrintable("cannot mount a tmpfs here: " + tmpfs.failure()));
        folder.write("previous.txt", HealthyFile);
        folder.write("log.dat", Pattern(logLength));
        FillUp(folder.file("filler"));

        TankFiles files(folder.dataFolder());
        tankset tanks;
        QVERIFY(!files.load(tanks).damaged);
        tanks.refills.fill(8);
        const std::optional<SaveFailure> failure = files.save(tanks);
        QVERIFY(failure);
        QCOMPARE(failure->file, folder.file(failingFile));
        QVERIFY2(failure->reason.contains(qt_error_string(ENOSPC)), qPrintable(failure->reason));
        QCOMPARE(failure->kind, FailureKind::NoSpace);
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
        QCOMPARE(folder.read("log.dat"), Pattern(logLength));

        QVERIFY(QFile::remove(folder.file("filler")));
        QCOMPARE(files.save(tanks), std::nullopt);
        QCOMPARE(folder.read("previous.txt"), CarryOverBytes(tanks));
        QCOMPARE(folder.read("log.dat")->size(), logLength + 4 * LogRecordSize);
    }

    // Under a file-size limit the four records cross it part of the way: the write fails
    // like on a full disk, told, and the log is cut back, instead of the process ending by
    // SIGXFSZ with part of a record written and no message.
    void fileSizeLimit() {
        const QString prlimit = QStandardPaths::findExecutable("prlimit");
        if (prlimit.isEmpty())
            QSKIP("prlimit is not installed");
        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        folder.write("log.dat", Pattern(208));
        const QString data = QFileInfo(folder.path()).canonicalFilePath();
        const Run run = Execute(prlimit, {"--fsize=300", MTBE_SAVE_PROBE, data});
        QCOMPARE(run.output,
                 "loaded\nfailed\t" + data + "/log.dat\t" + qt_error_string(EFBIG) + '\n');
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(folder.read("log.dat"), Pattern(208));
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
    }

    // Another user who may write the folder swaps log.dat for a link to a file elsewhere and
    // back, as fast as a thread can, while saves run: whatever each save meets, a failure or a
    // save, it never writes through the link. The checks hold on the file that is opened.
    void logSwappedForALinkDuringSaves() {
        ScratchFolder place;
        QVERIFY(QDir(place.path()).mkpath("data") && QDir(place.path()).mkpath("outside"));
        const QString data = place.file("data");
        const QByteArray victim = QFile::encodeName(place.file("outside/victim"));
        WriteBytesAt(victim, "not the log");
        WriteBytesAt(QFile::encodeName(data + "/previous.txt"), HealthyFile);
        const QByteArray log = QFile::encodeName(data + "/log.dat");
        const QByteArray link = QFile::encodeName(data + "/swap-link");
        const QByteArray file = QFile::encodeName(data + "/swap-file");
        // Enough tries that a save which looks at the name and then opens it meets the swap
        // in between on nearly every run.
        constexpr int Attempts = 3000;
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            while (!stop) {
                // What fails here (a name not there yet) only leaves the swap out once.
                if (::symlink(victim.constData(), link.constData()) == 0)
                    ::rename(link.constData(), log.constData());
                const int made = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (made >= 0 && ::close(made) == 0)
                    ::rename(file.constData(), log.constData());
            }
        });
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            TankFiles files(DataFolder{data, PinnedClock(ScratchFolder::ClockStart)});
            std::ignore = files.save(WorkedExample()); // refused or saved, as the swap fell
        }
        stop = true;
        swapper.join();
        QCOMPARE(ReadBytesAt(victim), QByteArray("not the log"));
    }

    void readOnlyMount() {
        if (!IsRoot())
            QSKIP("a bind mount needs root");
        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        folder.write("log.dat", Pattern(208));
        QTemporaryDir view;
        const Mount bind({"--bind", folder.path()}, view.path());
        if (!bind.mounted())
            QSKIP(qPrintable("cannot bind-mount here: " + bind.failure()));
        const Mount readOnly({"-o", "remount,bind,ro"}, view.path());
        if (!readOnly.mounted())
            QSKIP(qPrintable("cannot remount read-only here: " + readOnly.failure()));

        const DataFolder viewFolder{view.path(), PinnedClock(ScratchFolder::ClockStart)};
        TankFiles files(viewFolder);
        tankset tanks;
        QVERIFY(!files.load(tanks).damaged);
        QCOMPARE(QString::fromStdString(tanks.tankname[3]), "D");
        const std::optional<SaveFailure> failure = files.save(tanks);
        QVERIFY(failure);
        QCOMPARE(failure->file, QDir(view.path()).filePath("log.dat"));
        QVERIFY2(failure->reason.contains(qt_error_string(EROFS)), qPrintable(failure->reason));
        QCOMPARE(failure->kind, FailureKind::NotWritable);
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
        QCOMPARE(folder.read("log.dat"), Pattern(208));
    }

    void reasonKinds_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<FailureKind>("kind");
        const QString putBack = QStringLiteral("; log.dat could not be put back as it was: ");
        // clang-format off
        QTest::newRow("disk full")            << qt_error_string(ENOSPC) << FailureKind::NoSpace;
        QTest::newRow("quota")                << qt_error_string(EDQUOT) << FailureKind::NoSpace;
        QTest::newRow("no permission")        << qt_error_string(EACCES) << FailureKind::NotWritable;
        QTest::newRow("read-only mount")      << qt_error_string(EROFS)  << FailureKind::NotWritable;
        QTest::newRow("another save")         << AnotherProgramSaving    << FailureKind::InUse;
        QTest::newRow("marked read-only")     << MarkedReadOnly().reason << FailureKind::NotWritable;
        QTest::newRow("device gone")          << qt_error_string(ENODEV) << FailureKind::DriveMissing;
        QTest::newRow("stale network file")   << qt_error_string(ESTALE) << FailureKind::DriveMissing;
        QTest::newRow("I/O error")            << qt_error_string(EIO)    << FailureKind::Other;
        QTest::newRow("full, then no permission to put back") << qt_error_string(ENOSPC) + putBack + qt_error_string(EACCES) << FailureKind::NoSpace;
        QTest::newRow("no permission, then full")             << qt_error_string(EACCES) + putBack + qt_error_string(ENOSPC) << FailureKind::NotWritable;
        // clang-format on
    }

    // The advice follows the first system error a reason names.
    void reasonKinds() {
        QFETCH(QString, reason);
        QFETCH(FailureKind, kind);
        QCOMPARE(KindOfReason(reason), kind);
    }

    void lockFileThatCannotBeMadeSaysWhy_data() {
        QTest::addColumn<bool>("full");      // else read-only
        QTest::addColumn<bool>("carryOver"); // previous.txt is there, to be locked instead
        QTest::addColumn<int>("error");
        QTest::addColumn<FailureKind>("kind");
        // clang-format off
        QTest::newRow("full tmpfs")                         << true  << true  << ENOSPC << FailureKind::NoSpace;
        QTest::newRow("full tmpfs, no previous.txt")        << true  << false << ENOSPC << FailureKind::NoSpace;
        QTest::newRow("read-only bind mount")               << false << true  << EROFS  << FailureKind::NotWritable;
        QTest::newRow("read-only bind mount, no previous.txt") << false << false << EROFS << FailureKind::NotWritable;
        // clang-format on
    }

    // The start tells why the folder takes no lock file and leaves no file of its own behind;
    // a lock on previous.txt keeps a second calculator out all the same, until the first ends.
    void lockFileThatCannotBeMadeSaysWhy() {
        QFETCH(bool, full);
        QFETCH(bool, carryOver);
        QFETCH(int, error);
        QFETCH(FailureKind, kind);
        if (!IsRoot())
            QSKIP("mounting needs root");
        ScratchFolder folder;
        if (carryOver)
            folder.write("previous.txt", HealthyFile);
        QTemporaryDir view;
        std::vector<std::unique_ptr<Mount>> mounts;
        if (full) {
            mounts.push_back(std::make_unique<Mount>(
                QStringList{"-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs"}, view.path()));
        } else {
            mounts.push_back(
                std::make_unique<Mount>(QStringList{"--bind", folder.path()}, view.path()));
            mounts.push_back(
                std::make_unique<Mount>(QStringList{"-o", "remount,bind,ro"}, view.path()));
        }
        for (const auto& mount : mounts)
            if (!mount->mounted())
                QSKIP(qPrintable("cannot mount here: " + mount->failure()));
        const QString place = QDir(view.path()).filePath("%1");
        if (full) {
            if (carryOver)
                QVERIFY(WriteFile(place.arg("previous.txt"), HealthyFile));
            FillUp(place.arg("filler"));
        }
        const QStringList before = QDir(view.path()).entryList(QDir::AllEntries | QDir::Hidden);
        const DataFolder data{view.path(), SystemClock};

        auto first = std::make_unique<FolderLock>(data);
        QCOMPARE(first->lock(),
                 carryOver ? FolderLock::Result::Locked : FolderLock::Result::NotPossible);
        QVERIFY(first->noLockFile());
        QCOMPARE(first->noLockFile()->reason, qt_error_string(error));
        QCOMPARE(first->noLockFile()->kind, kind);
        QCOMPARE(first->noLockFile()->excludedAllTheSame, carryOver);
        QCOMPARE(QDir(view.path()).entryList(QDir::AllEntries | QDir::Hidden), before);

        FolderLock second(data);
        QCOMPARE(second.lock(),
                 carryOver ? FolderLock::Result::HeldElsewhere : FolderLock::Result::NotPossible);
        first.reset();
        FolderLock third(data);
        QCOMPARE(third.lock(),
                 carryOver ? FolderLock::Result::Locked : FolderLock::Result::NotPossible);
        QCOMPARE(FileBytes(place.arg("previous.txt")),
                 carryOver ? HealthyFile : QByteArray("<no file>"));
    }

    void asUnprivilegedUser_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("carryOverMode"); // -1: no previous.txt
        QTest::addColumn<int>("logMode");       // -1: no log.dat
        QTest::addColumn<bool>("replaced");     // previous.txt holds the new bytes afterwards
        QTest::addColumn<bool>("kept");         // previous.txt.damaged holds the former bytes
        // A pattern: FOLDER stands for the data folder, N for a count of file operations.
        QTest::addColumn<QString>("output");

        // clang-format off
        QTest::newRow("folder not writable, files writable: written in place")     << 0555 << 0666 << 0666 << true  << false << "loaded\nsaved\tN\n";
        QTest::newRow("folder not writable, no log yet")                           << 0555 << 0666 << -1   << false << false << "loaded\nfailed\tFOLDER/log.dat\tPermission denied\n";
        QTest::newRow("log not writable")                                          << 0777 << 0666 << 0644 << false << false << "loaded\nfailed\tFOLDER/log.dat\tPermission denied\n";
        // Opened for writing only: reading it is needed only to undo a covered partial record.
        QTest::newRow("log writable but not readable")                             << 0777 << 0666 << 0222 << true  << false << "loaded\nsaved\tN\n";
        // A rename needs no read permission: the save goes on and loses nothing.
        QTest::newRow("carry-over not readable is kept by renaming it")            << 0777 << 0600 << 0666 << true  << true  << "damaged\tFOLDER/previous.txt\tPermission denied\nsaved\tN\n";
        QTest::newRow("carry-over not readable, folder takes no new name: told")   << 0555 << 0600 << 0666 << false << false << "damaged\tFOLDER/previous.txt\tPermission denied\nfailed\tFOLDER/previous.txt\tit can be neither copied (Permission denied) nor renamed previous.txt.damaged (Permission denied), so it cannot be kept before it is replaced\n";
        // clang-format on
    }

    void asUnprivilegedUser() {
        QFETCH(int, folderMode);
        QFETCH(int, carryOverMode);
        QFETCH(int, logMode);
        QFETCH(bool, replaced);
        QFETCH(bool, kept);
        QFETCH(QString, output);

        ScratchFolder place;
        if (!IsRoot())
            QSKIP("setting up files for another user needs root");
        const QString probe = PrepareProbe(place);
        const QString data = PrepareData(place, folderMode, carryOverMode, logMode);
        const Run run = Execute("setpriv", AsNobody(probe, data));
        if (!RanAsNobody(run))
            QSKIP(qPrintable("cannot run as an unprivileged user here: " + run.errors));

        const QRegularExpression count("^saved\t\\d+$", QRegularExpression::MultilineOption);
        QCOMPARE(QString(run.output).replace(count, "saved\tN"),
                 QString(output).replace("FOLDER", data));
        QFile log(QDir(data).filePath("log.dat"));
        const std::optional<QByteArray> carryOver = ReadFile(QDir(data).filePath("previous.txt"));
        if (replaced) {
            QVERIFY(carryOver != HealthyFile);
            QCOMPARE(carryOver->count("\r\n"), 4);
            QCOMPARE(QFileInfo(log).size(), 416);
        } else {
            QCOMPARE(carryOver, carryOverMode < 0 ? std::nullopt : std::optional(HealthyFile));
            QCOMPARE(QFileInfo(log).size(), logMode < 0 ? 0 : 208);
        }
        QCOMPARE(ReadFile(QDir(data).filePath("previous.txt.damaged")),
                 kept ? std::optional(HealthyFile) : std::nullopt);
    }

    // In place there is no temporary file to throw away: a failed rewrite must put the
    // former bytes back.
    void writingInPlaceFailsAtEveryStep() {
        ScratchFolder place;
        if (!IsRoot())
            QSKIP("setting up files for another user needs root");
        const QString probe = PrepareProbe(place);
        QStringList failedFiles;
        for (int operation = 1;; ++operation) {
            QVERIFY2(operation < 100, "the save never succeeded");
            const QString data = PrepareData(place, 0555, 0666, 0666, operation);
            const Run run = RunInPlace(probe, data, QString::number(operation) + ":ENOSPC");
            if (!RanAsNobody(run))
                QSKIP(qPrintable("cannot run as an unprivileged user here: " + run.errors));
            if (run.exitCode == 0)
                break;
            const QByteArray row = QByteArray::number(operation);
            QVERIFY2(run.output.contains(qt_error_string(ENOSPC)), qPrintable(row + run.output));
            QCOMPARE(ReadFile(QDir(data).filePath("previous.txt")), HealthyFile);
            QCOMPARE(ReadFile(QDir(data).filePath("log.dat")), Pattern(208));
            failedFiles << QFileInfo(run.output.section('\t', 1, 1)).fileName();
        }
        QVERIFY2(failedFiles.count("previous.txt") >= 3, qPrintable(failedFiles.join(' ')));
    }

    void hardLinkedFileInAFolderThatTakesNoNewFile_data() {
        QTest::addColumn<QString>("linked");
        QTest::newRow("previous.txt") << "previous.txt";
        QTest::newRow("log.dat") << "log.dat";
    }

    // A file with another name can only be saved through a private copy; where the folder
    // takes no new file, the save refuses rather than change both names in place.
    void hardLinkedFileInAFolderThatTakesNoNewFile() {
        QFETCH(QString, linked);
        ScratchFolder place;
        if (!IsRoot())
            QSKIP("setting up files for another user needs root");
        const QString probe = PrepareProbe(place);
        const QString data = PrepareData(place, 0777, 0666, 0666);
        const QString other = place.file("other-name");
        QCOMPARE(::link(QFile::encodeName(QDir(data).filePath(linked)).constData(),
                        QFile::encodeName(other).constData()),
                 0);
        ::chmod(QFile::encodeName(data).constData(), 0555);
        const Run run = Execute("setpriv", AsNobody(probe, data));
        if (!RanAsNobody(run))
            QSKIP(qPrintable("cannot run as an unprivileged user here: " + run.errors));
        QCOMPARE(run.output, "loaded\nfailed\t" + QDir(data).filePath(linked) +
                                 "\tit has other names (hard links), which must keep their "
                                 "content, so it is not changed in place, and no copy of it could "
                                 "be made beside it (" +
                                 qt_error_string(EACCES) + ")\n");
        QCOMPARE(ReadFile(QDir(data).filePath("previous.txt")), HealthyFile);
        QCOMPARE(ReadFile(QDir(data).filePath("log.dat")), Pattern(208));
        QCOMPARE(ReadFile(other), linked == "log.dat" ? Pattern(208) : HealthyFile);
    }

    void inPlaceRewriteThatCannotBeUndoneIsReported() {
        ScratchFolder place;
        if (!IsRoot())
            QSKIP("setting up files for another user needs root");
        const QString probe = PrepareProbe(place);
        // The first step that fails on previous.txt creates its temporary file, which the folder
        // refuses unarmed, so the file is rewritten in place: the next step puts the new
        // content together in memory, the one after opens the file, the next writes it.
        int openStep = 1;
        for (;; ++openStep) {
            QVERIFY2(openStep < 100, "no step of the save opens previous.txt");
            const QString data = PrepareData(place, 0555, 0666, 0666, openStep);
            const Run run = RunInPlace(probe, data, QString::number(openStep) + ":EIO");
            if (!RanAsNobody(run))
                QSKIP(qPrintable("cannot run as an unprivileged user here: " + run.errors));
            if (run.output.contains(QDir(data).filePath("previous.txt") + '\t'))
                break;
        }
        // The write fails and so does opening the file again to write the former bytes back.
        const QString data = PrepareData(place, 0555, 0666, 0666, 1000);
        const Run run = RunInPlace(probe, data, QString::number(openStep + 3) + ":EIO:2");
        QCOMPARE(
            run.output,
            "loaded\nfailed\t" + QDir(data).filePath("previous.txt") + '\t' + qt_error_string(EIO) +
                "; its former content could not be written back: " + qt_error_string(EIO) + '\n');
        QCOMPARE(ReadFile(QDir(data).filePath("log.dat")), Pattern(208));
    }

    // The order that makes a power cut harmless: every record synced before the new
    // previous.txt is synced and put in place, then the folder; a new log.dat's folder
    // entry is synced before the carry-over moves on.
    void durableOrder_data() {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<QStringList>("steps");

        // The four records are written together and synced once.
        const QString log = "log synced", folder = "folder synced";
        // clang-format off
        QTest::newRow("first run")      << true  << QStringList{log, folder, "carry-over synced", "carry-over in place", folder};
        QTest::newRow("existing files") << false << QStringList{log, "carry-over synced", "carry-over in place", folder};
        // clang-format on
    }

    void durableOrder() {
        QFETCH(bool, firstRun);
        QFETCH(QStringList, steps);
        const QString strace = QStandardPaths::findExecutable("strace");
        if (strace.isEmpty())
            QSKIP("strace is not installed");

        ScratchFolder folder;
        if (!firstRun) {
            folder.write("previous.txt", HealthyFile);
            folder.write("log.dat", Pattern(208));
        }
        const QString trace = folder.file("trace");
        const QString data = QFileInfo(folder.path()).canonicalFilePath();
        const Run run = Execute(strace,
                                {"-f", "-y", "-o", trace, "-e",
                                 "trace=fdatasync,fsync,rename,renameat,renameat2,linkat",
                                 MTBE_SAVE_PROBE, data},
                                WithoutLeakCheck());
        if (run.exitCode != 0 || !QFileInfo(trace).size())
            QSKIP(qPrintable("cannot trace the probe here: " + run.errors));

        QStringList found;
        const QString logFile = data + "/log.dat>";
        const QRegularExpression placed("(rename|linkat)\\(.*\"" +
                                        QRegularExpression::escape(data + "/previous.txt") +
                                        "\"[^\"]*\\) = 0");
        for (const QString& line : QString::fromUtf8(*ReadFile(trace)).split('\n')) {
            QString step;
            if (line.contains("fdatasync(") && line.contains(logFile))
                step = "log synced";
            else if (line.contains("fdatasync(") && line.contains(data + "/"))
                step = "carry-over synced";
            else if (line.contains("fsync(") && line.contains("<" + data + ">"))
                step = "folder synced";
            else if (placed.match(line).hasMatch())
                step = "carry-over in place";
            if (!step.isEmpty() && !(step == "carry-over synced" && found.endsWith(step)))
                found << step;
        }
        QCOMPARE(found, steps);
    }

    // The kernel itself fails a call of the save (strace's fault injection): the reason
    // must come back, naming the file, with both files as they were. Writes are counted on
    // log.dat alone (strace -P); the full-disk test covers the carry-over's write.
    void kernelFailures_data() {
        QTest::addColumn<QString>("injection");
        QTest::addColumn<QString>("only"); // -P: count calls on this file only
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("error");

        // clang-format off
        // The four records go to log.dat in one write, followed by one sync.
        QTest::newRow("records' write, disk full")   << "write:error=ENOSPC:when=1"     << "log.dat" << "log.dat"      << ENOSPC;
        QTest::newRow("records' write, I/O error")   << "write:error=EIO:when=1"        << "log.dat" << "log.dat"      << EIO;
        QTest::newRow("records' sync, I/O error")    << "fdatasync:error=EIO:when=1"    << "log.dat" << "log.dat"      << EIO;
        QTest::newRow("records' sync, disk full")    << "fdatasync:error=ENOSPC:when=1" << "log.dat" << "log.dat"      << ENOSPC;
        // The sync of the carry-over's temporary file, after the log's.
        QTest::newRow("carry-over sync")             << "fdatasync:error=EIO:when=2"    << ""        << "previous.txt" << EIO;
        QTest::newRow("carry-over put in place")     << "linkat,rename:error=EIO"       << ""        << "previous.txt" << EIO;
        // clang-format on
    }

    void kernelFailures() {
        QFETCH(QString, injection);
        QFETCH(QString, only);
        QFETCH(QString, file);
        QFETCH(int, error);
        const QString strace = QStandardPaths::findExecutable("strace");
        if (strace.isEmpty())
            QSKIP("strace is not installed");

        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        folder.write("log.dat", Pattern(208));
        QStringList arguments{"-f", "-o", "/dev/null", "-e", "inject=" + injection};
        if (!only.isEmpty())
            arguments << "-P" << folder.file(only);
        const Run run = Execute(strace, arguments + QStringList{MTBE_SAVE_PROBE, folder.path()},
                                WithoutLeakCheck());
        if (run.exitCode < 0 || run.errors.contains("strace:"))
            QSKIP(qPrintable("cannot inject faults with strace here: " + run.errors));
        QCOMPARE(run.output,
                 "loaded\nfailed\t" + folder.file(file) + '\t' + qt_error_string(error) + '\n');
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
        QCOMPARE(folder.read("log.dat"), Pattern(208));
    }

    // The shipped program opens its files by their bare names in the working directory,
    // which may be named in bytes that are no text, or be renamed while the program runs.
    void workingDirectoryByBareNames_data() {
        QTest::addColumn<QByteArray>("folderName");
        QTest::addColumn<QByteArray>("renamedTo"); // empty: not renamed

        // clang-format off
        QTest::newRow("plain name")                          << QByteArray("station")        << QByteArray();
        QTest::newRow("Latin-1 name, not valid UTF-8")       << QByteArray("Estaci\xF3n")    << QByteArray();
        QTest::newRow("renamed between the load and the save") << QByteArray("station")      << QByteArray("station-old");
        // clang-format on
    }

    void workingDirectoryByBareNames() {
        QFETCH(QByteArray, folderName);
        QFETCH(QByteArray, renamedTo);

        ScratchFolder place;
        const QByteArray base = QFile::encodeName(place.path()) + '/';
        const QByteArray folder = base + folderName;
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        WriteBytesAt(folder + "/previous.txt", HealthyFile);
        WriteBytesAt(folder + "/log.dat", Pattern(208));

        WorkingDirectory inside(folder);
        QVERIFY(inside.entered());
        DataFolder current = DataFolder::current();
        current.clock = PinnedClock(ScratchFolder::ClockStart);
        TankFiles files(current);
        tankset tanks;
        const LoadOutcome outcome = files.load(tanks);
        QVERIFY2(!outcome.damaged, qPrintable(outcome.reason));
        QCOMPARE(QString::fromStdString(tanks.tankname[3]), "D");
        const QByteArray end = renamedTo.isEmpty() ? folder : base + renamedTo;
        if (!renamedTo.isEmpty())
            QCOMPARE(::rename(folder.constData(), end.constData()), 0);
        tanks.refills.fill(7);
        const std::optional<SaveFailure> failure = files.save(tanks);
        QVERIFY2(!failure, qPrintable(failure.value_or(SaveFailure{}).reason));
        QCOMPARE(ReadBytesAt(end + "/previous.txt"), CarryOverBytes(tanks));
        QCOMPARE(ReadBytesAt(end + "/log.dat").size(), 208 + 4 * LogRecordSize);
    }

    // Deleted under a running calculator, the working directory has no path any more: the
    // failure names it as it was, and why no file can be made there.
    void deletedWorkingDirectoryNamedAsItWas() {
        ScratchFolder place;
        const QByteArray folder = QFile::encodeName(place.file("station"));
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        WorkingDirectory inside(folder);
        QVERIFY(inside.entered());
        TankFiles files(DataFolder::current());
        tankset tanks;
        files.load(tanks);
        QCOMPARE(::rmdir(folder.constData()), 0);

        const std::optional<SaveFailure> failure = files.save(tanks);
        QVERIFY(failure);
        QCOMPARE(failure->file, QFile::decodeName(folder) + "/log.dat");
        QCOMPARE(failure->reason, "its folder " + QFile::decodeName(folder) +
                                      " was deleted while the calculator ran, so no file can be "
                                      "saved in it (" +
                                      qt_error_string(ENOENT) + ")");
    }

    // A log the user may write but not read: the save goes on, and only when it fails and
    // must put back the partial record its first record covered does that matter, and says so.
    void unreadableLogTailToldWhenTheSaveIsUndone() {
        ScratchFolder place;
        if (!IsRoot())
            QSKIP("setting up files for another user needs root");
        const QString probe = PrepareProbe(place);
        // The fourth step creates previous.txt's temporary file, after the log's three.
        const QString data = PrepareData(place, 0777, 0666, 0222);
        const QString log = QDir(data).filePath("log.dat");
        QVERIFY(WriteFile(log, Pattern(60)));
        const Run run = RunInPlace(probe, data, "4:EIO");
        if (!RanAsNobody(run))
            QSKIP(qPrintable("cannot run as an unprivileged user here: " + run.errors));
        QCOMPARE(run.output, "loaded\nfailed\t" + QDir(data).filePath("previous.txt") + '\t' +
                                 qt_error_string(EIO) +
                                 "; log.dat could not be put back as it was: the partial record "
                                 "at its end could not be put back, for it could not be read "
                                 "beforehand (" +
                                 qt_error_string(EACCES) + ")\n");
        QCOMPARE(ReadFile(QDir(data).filePath("previous.txt")), HealthyFile);
        QCOMPARE(QFileInfo(log).size(), 60);
    }

    // A log.dat that links, inside the folder, to a file not made yet: a save failed at any
    // step takes back the file it made through the link and leaves the link as it was.
    void failedSaveThroughLinkToNewLogKeepsTheLink() {
        for (int operation = 1;; ++operation) {
            QVERIFY2(operation < 100, "the save never succeeded");
            const QByteArray row = QByteArray::number(operation);
            ScratchFolder folder;
            QVERIFY(::symlink("target.dat", QFile::encodeName(folder.file("log.dat"))) == 0);
            const std::optional<SaveFailure> failure = SaveFailingAt(folder, operation, EIO);
            QVERIFY2(QFileInfo(folder.file("log.dat")).isSymLink(), row);
            if (!failure) {
                QCOMPARE(folder.read("target.dat")->size(), 4 * LogRecordSize);
                break;
            }
            QVERIFY2(!failure->reason.contains("could not be put back"),
                     qPrintable(row + ": " + failure->reason));
            QVERIFY2(!QFileInfo::exists(folder.file("target.dat")), row);
        }
    }

  private:
    // The probe as nobody in `data`, with the fault hook armed by `faultAt`.
    static Run RunInPlace(const QString& probe, const QString& data, const QString& faultAt) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MTBE_FAULT_AT", faultAt);
        return Execute("setpriv", AsNobody(probe, data), environment);
    }

    // LeakSanitizer cannot run under a tracer; the sanitized build's probe goes without it.
    static QProcessEnvironment WithoutLeakCheck() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        return environment;
    }

    static bool RanAsNobody(const Run& run) {
        return run.exitCode >= 0 && !run.errors.contains("setpriv:");
    }

    static QStringList AsNobody(const QString& probe, const QString& data) {
        return {"--reuid=" + Nobody, "--regid=" + Nobody, "--clear-groups", probe, data};
    }

    // The probe in a folder that everyone may enter and read, away from the build tree.
    static QString PrepareProbe(const ScratchFolder& place) {
        ::chmod(QFile::encodeName(place.path()).constData(), 0755);
        const QString probe = place.file("save_probe");
        QFile::copy(MTBE_SAVE_PROBE, probe);
        ::chmod(QFile::encodeName(probe).constData(), 0755);
        return probe;
    }

    static QString PrepareData(const ScratchFolder& place, int folderMode, int carryOverMode,
                               int logMode, int serial = 0) {
        const QString data = place.file("data" + QString::number(serial));
        QDir().mkpath(data);
        auto write = [&](const QString& name, const QByteArray& bytes, int mode) {
            if (mode < 0)
                return;
            const QString path = QDir(data).filePath(name);
            if (!WriteFile(path, bytes))
                qFatal("%s cannot be written", qPrintable(path));
            ::chmod(QFile::encodeName(path).constData(), mode);
        };
        write("previous.txt", HealthyFile, carryOverMode);
        write("log.dat", Pattern(208), logMode);
        ::chmod(QFile::encodeName(data).constData(), folderMode);
        return data;
    }
};

QTEST_GUILESS_MAIN(StorageSystemTest)
#include "tst_storagesystem.moc"
