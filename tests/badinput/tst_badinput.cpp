// Odd files where the program's files belong, as an adversarial operator lays them down: a
// FIFO, a device, links out of the folder, a sparse 2 GB file, binary garbage, a byte order
// mark, names of a mebibyte and of 100 MB. One table per role of a file: the carry-over file,
// the log, the kept copy of a damaged carry-over file, the instructions file, and the log the
// delivery history reads. Each row runs the real program on it with its address space bounded
// and a time bound, and checks what it shows, that it ended, and that no file outside the data
// folder changed.

#include "printing/instructionsprint.h"
#include "storage/deliverylog.h"
#include "tests/support/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// A child that reads a 2 GB file whole, or a device without end, runs out of this and ends
// with std::bad_alloc: the bound on memory, as the time bound is on hangs. The programs
// need less than 256 MiB of address space, with their threads sharing one malloc arena: by
// default glibc reserves 64 MiB of address space for each thread's own, and Qt paints with a
// thread per core once the first ones are busy, as they are beside other builds. A thread
// that cannot be made then loses the painting work it was given, and the child hangs.
constexpr rlim_t AddressSpaceBound = 512ull * 1024 * 1024;
constexpr auto SharedMallocArena = "1";
// AddressSanitizer reserves terabytes of address space for its shadow at start, so there a
// child is bounded by its resident memory, which the sanitizer itself watches and ends.
constexpr bool Sanitized = MTBE_SANITIZED;
constexpr auto SanitizedResidentBound = "hard_rss_limit_mb=1024";
constexpr int EndsWithinMs = 60000;
constexpr qint64 TwoGigabytes = 2ll * 1024 * 1024 * 1024;

struct Run {
    bool ended = false; // within the time bound, normally, not by a signal
    int exitCode = -1;
    QString output;
};

Run RunBounded(const QString& program, const QStringList& arguments) {
    QProcess process;
    if (Sanitized) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           options + u':' + QLatin1String(SanitizedResidentBound));
        process.setProcessEnvironment(environment);
    } else {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QLatin1String(SharedMallocArena));
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] {
            const rlimit bound{AddressSpaceBound, AddressSpaceBound};
            ::setrlimit(RLIMIT_AS, &bound);
        });
    }
    process.start(program, arguments);
    if (!process.waitForFinished(EndsWithinMs)) {
        process.kill();
        process.waitForFinished();
        return {false, -1, QString::fromUtf8(process.readAllStandardOutput())};
    }
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

QByteArray Garbage(int size) {
    QByteArray bytes(size, '\0');
    quint32 state = 2026;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// A carry-over file whose first name is `name`.
QByteArray CarryOverNamed(const QByteArray& name) {
    return "\"" + name +
           "\",\"2.00\",1\r\n\"B\",\"0.00\",0\r\n\"C\",\"0.00\",0\r\n\"D\",\"0.00\",0\r\n";
}

const QByteArray Healthy = CarryOverNamed("A");

// Everything under a folder as it lies: names, kinds, link targets, sizes, times and the
// bytes of small files. Equal snapshots: nothing there was written, replaced or created.
QStringList Snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator files(folder,
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        QString entry = QStringLiteral("%1 mode %2 size %3 changed %4.%5")
                            .arg(path)
                            .arg(status.st_mode, 0, 8)
                            .arg(status.st_size)
                            .arg(status.st_mtim.tv_sec)
                            .arg(status.st_mtim.tv_nsec);
        if (S_ISLNK(status.st_mode))
            entry += QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
        else if (S_ISREG(status.st_mode) && status.st_size < 1024 * 1024)
            entry += QStringLiteral(" sha1 ") +
                     QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha1).toHex();
        entries << entry;
    }
    entries.sort();
    return entries;
}

// A data folder, and beside it a folder "outside" that the program must never change: the
// targets of the links, a device node, and the place a dangling link points at.
class Place {
  public:
    Place() {
        QVERIFY(root_.isValid());
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("data")));
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("outside")));
        QVERIFY(WriteFile(outside("target"), Healthy));
        // A device of the test's own, so that a program that wrongly replaced it would
        // replace no node of the system's. Creating one needs root; /dev/zero does otherwise,
        // which an unprivileged program cannot replace.
        hasOwnDevice_ = ::mknod(QFile::encodeName(outside("zero")).constData(), S_IFCHR | 0666,
                                ::makedev(1, 5)) == 0;
    }

    QString data(const QString& name = {}) const { return root_.filePath("data/" + name); }
    QString outside(const QString& name = {}) const { return root_.filePath("outside/" + name); }
    QString device() const { return hasOwnDevice_ ? outside("zero") : QStringLiteral("/dev/zero"); }
    // Whether `shape` can be laid down here: a device node needs root.
    bool canLay(const QString& shape) const { return shape != "character device" || hasOwnDevice_; }

    // Lays `shape` down as the data folder's file `name`; `content` is what a regular file of
    // that role holds, `longName` what a name of the shape's length makes of it.
    bool lay(const QString& name, const QString& shape, const QByteArray& content,
             const std::function<QByteArray(qint64)>& longName = {}) {
        const QByteArray path = QFile::encodeName(data(name));
        if (shape == "FIFO")
            return ::mkfifo(path.constData(), 0666) == 0;
        if (shape == "character device")
            return ::mknod(path.constData(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
        if (shape == "link out of the folder")
            return WriteFile(outside(name), content) && QFile::link(outside(name), data(name));
        if (shape == "dangling link out of the folder")
            return QFile::link(outside("created-through-the-link"), data(name));
        if (shape == "link to a device")
            return QFile::link(device(), data(name));
        // Links inside the folder to another of the calculator's own files.
        if (shape == "link to log.dat")
            return WriteFile(data("log.dat"), QByteArray(4 * LogRecordSize, 'r')) &&
                   QFile::link("log.dat", data(name));
        if (shape == "link to previous.txt")
            return QFile::exists(data("previous.txt")) && QFile::link("previous.txt", data(name));
        if (shape == "link to a temporary file")
            return WriteFile(data("previous.txt.saving-AbCdEf"), content) &&
                   QFile::link("previous.txt.saving-AbCdEf", data(name));
        if (shape == "sparse 2 GB") {
            QFile file(data(name));
            return file.open(QIODevice::WriteOnly) && file.resize(TwoGigabytes);
        }
        if (shape == "binary garbage")
            return WriteFile(data(name), Garbage(4096));
        if (shape == "byte order mark")
            return WriteFile(data(name), "\xEF\xBB\xBF" + content);
        if (shape == "1 MiB name")
            return WriteFile(data(name), longName(1024 * 1024));
        if (shape == "100 MB name")
            return WriteFile(data(name), longName(100'000'000));
        return false;
    }

    QStringList outsideNow() const { return Snapshot(outside()); }

  private:
    QTemporaryDir root_;
    bool hasOwnDevice_ = false;
};

// The shapes that are no regular file in the folder: nothing of them may change.
bool NeverWritten(const QString& shape) {
    return shape == "FIFO" || shape == "character device" || shape.contains("link");
}

void AddShapeColumns() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("shows"); // parts of what the program prints, in this order
}

// Fails unless every part is in `output`, in the order given.
void CheckShows(const QString& output, const QStringList& shows, const Place& place) {
    qsizetype at = 0;
    for (QString part : shows) {
        part.replace(QStringLiteral("DATA/"), place.data())
            .replace(QStringLiteral("OUTSIDE/"), place.outside());
        const qsizetype found = output.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable("missing \"" + part + "\" in:\n" + output));
        at = found + part.size();
    }
}

// What every row asserts: the program ended within the bounds, showed `shows`, and changed
// nothing outside the data folder. The run, for the row's own checks.
Run RunAndCheck(const Place& place, const QString& program, const QStringList& arguments,
                const QStringList& shows) {
    const QStringList outside = place.outsideNow();
    const Run run = RunBounded(program, arguments);
    [&] {
        QVERIFY2(run.ended, qPrintable("did not end within the bounds:\n" + run.output));
        CheckShows(run.output, shows, place);
        QCOMPARE(place.outsideNow(), outside);
    }();
    return run;
}

} // namespace

class BadInputTest : public QObject {
    Q_OBJECT

  private slots:
    void carryOver_data();
    void carryOver();
    void log_data();
    void log();
    void keptCopy_data();
    void keptCopy();
    void instructionsFile_data();
    void instructionsFile();
    void historyInput_data();
    void historyInput();
};

void BadInputTest::carryOver_data() {
    AddShapeColumns();
    const QString neverWrites = "The calculator never writes to such a file";
    const QString keptAs =
        "kept as it is now under the name previous.txt.damaged before the tanks are saved.";
    const QString notSaved = "box: The tanks could not be saved, so the program has not "
                             "ended.\\n\\nFile: DATA/previous.txt\\nReason: ";
    // clang-format off
    QTest::newRow("FIFO")                            << "FIFO"                            << QStringList{"Reason: it is a FIFO (named pipe), not a regular file", neverWrites, notSaved + "it is a FIFO (named pipe), not a regular file"};
    QTest::newRow("character device")                << "character device"                << QStringList{"Reason: it is a character device, not a regular file", neverWrites, notSaved + "it is a character device, not a regular file"};
    QTest::newRow("link to a device")                << "link to a device"                << QStringList{"Reason: it is a character device, not a regular file", neverWrites, notSaved + "it is a character device, not a regular file"};
    // Read, as any readable file is, but never written through.
    QTest::newRow("link out of the folder")          << "link out of the folder"          << QStringList{notSaved + "it is a link to OUTSIDE/previous.txt, outside its folder, and nothing is written there"};
    QTest::newRow("dangling link out of the folder") << "dangling link out of the folder" << QStringList{"Reason: No such file or directory", neverWrites, notSaved + "it is a link to OUTSIDE/created-through-the-link, outside its folder"};
    QTest::newRow("link to log.dat")                 << "link to log.dat"                 << QStringList{"Reason: it is a link to log.dat, another of the calculator's own files, and nothing is read or written through it", neverWrites, notSaved + "it is a link to log.dat, another of the calculator's own files"};
    QTest::newRow("link to a temporary file")        << "link to a temporary file"        << QStringList{"Reason: it is a link to previous.txt.saving-AbCdEf, another of the calculator's own files", neverWrites, notSaved + "it is a link to previous.txt.saving-AbCdEf, another of the calculator's own files"};
    QTest::newRow("sparse 2 GB")                     << "sparse 2 GB"                     << QStringList{"Reason: it is larger than 8,388,608 bytes", keptAs, "ended"};
    QTest::newRow("binary garbage")                  << "binary garbage"                  << QStringList{"Reason: line 1 does not hold three fields", keptAs, "ended"};
    QTest::newRow("byte order mark")                 << "byte order mark"                 << QStringList{"ended"};
    QTest::newRow("1 MiB name")                      << "1 MiB name"                      << QStringList{"ended"};
    QTest::newRow("100 MB name")                     << "100 MB name"                     << QStringList{"Reason: it is larger than 8,388,608 bytes", keptAs, "ended"};
    // clang-format on
}

void BadInputTest::carryOver() {
    QFETCH(QString, shape);
    QFETCH(QStringList, shows);

    Place place;
    if (!place.canLay(shape))
        QSKIP("making a device node needs root");
    QVERIFY(place.lay("previous.txt", shape, Healthy,
                      [](qint64 length) { return CarryOverNamed(QByteArray(length, 'N')); }));
    const QStringList shaped = Snapshot(place.data());
    RunAndCheck(place, BADINPUT_PROBE, {"calculator", place.data()}, shows);
    if (QTest::currentTestFailed())
        return;
    if (NeverWritten(shape)) {
        QCOMPARE(Snapshot(place.data()), shaped);
        return;
    }
    // Saved: four lines, a name kept whole, no byte order mark, and a damaged file kept.
    const QByteArray saved = FileBytes(place.data("previous.txt"));
    QCOMPARE(saved.count("\r\n"), 4);
    if (shape == "byte order mark")
        QCOMPARE(saved, Healthy);
    if (shape == "1 MiB name")
        QCOMPARE(saved, CarryOverNamed(QByteArray(1024 * 1024, 'N')));
    if (shows.join(u' ').contains("previous.txt.damaged"))
        QVERIFY(QFileInfo(place.data("previous.txt.damaged")).size() >= 4096);
}

void BadInputTest::log_data() {
    AddShapeColumns();
    const QString notSaved = "box: The tanks could not be saved, so the program has not "
                             "ended.\\n\\nFile: DATA/log.dat\\nReason: ";
    // clang-format off
    QTest::newRow("FIFO")                            << "FIFO"                            << QStringList{notSaved + "it is a FIFO (named pipe), not a regular file", "ended"};
    QTest::newRow("character device")                << "character device"                << QStringList{notSaved + "it is a character device, not a regular file", "ended"};
    QTest::newRow("link to a device")                << "link to a device"                << QStringList{notSaved + "it is a link to ", ", outside its folder, and nothing is written there", "ended"};
    QTest::newRow("link out of the folder")          << "link out of the folder"          << QStringList{notSaved + "it is a link to OUTSIDE/log.dat, outside its folder", "ended"};
    QTest::newRow("dangling link out of the folder") << "dangling link out of the folder" << QStringList{notSaved + "it is a link to OUTSIDE/created-through-the-link, outside its folder", "ended"};
    QTest::newRow("link to previous.txt")            << "link to previous.txt"            << QStringList{notSaved + "it is a link to previous.txt, another of the calculator's own files, and nothing is read or written through it", "ended"};
    QTest::newRow("sparse 2 GB")                     << "sparse 2 GB"                     << QStringList{"ended"};
    QTest::newRow("binary garbage")                  << "binary garbage"                  << QStringList{"ended"};
    QTest::newRow("byte order mark")                 << "byte order mark"                 << QStringList{"ended"};
    // clang-format on
}

void BadInputTest::log() {
    QFETCH(QString, shape);
    QFETCH(QStringList, shows);

    Place place;
    if (!place.canLay(shape))
        QSKIP("making a device node needs root");
    QVERIFY(WriteFile(place.data("previous.txt"), Healthy));
    const QByteArray records(4 * LogRecordSize, 'r');
    QVERIFY(place.lay("log.dat", shape, records));
    const qint64 before = QFileInfo(place.data("log.dat")).size();
    const QStringList shaped = Snapshot(place.data());
    const QString output =
        RunAndCheck(place, BADINPUT_PROBE, {"calculator", place.data()}, shows).output;
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!output.contains("box: The tanks could not be saved") || NeverWritten(shape),
             qPrintable(output));
    if (NeverWritten(shape)) {
        QCOMPARE(Snapshot(place.data()), shaped);
        return;
    }
    // The four records at their append positions, the damaged tail kept or covered.
    QCOMPARE(QFileInfo(place.data("log.dat")).size(), AppendOffset(before) + 4 * LogRecordSize);
}

void BadInputTest::keptCopy_data() {
    AddShapeColumns();
    const QString keptAsSecond =
        "kept as it is now under the name previous.txt.damaged.2 before the tanks are saved.";
    // clang-format off
    QTest::newRow("FIFO")                            << "FIFO"                            << QStringList{keptAsSecond, "ended"};
    QTest::newRow("character device")                << "character device"                << QStringList{keptAsSecond, "ended"};
    QTest::newRow("link to a device")                << "link to a device"                << QStringList{keptAsSecond, "ended"};
    QTest::newRow("link out of the folder")          << "link out of the folder"          << QStringList{keptAsSecond, "ended"};
    QTest::newRow("dangling link out of the folder") << "dangling link out of the folder" << QStringList{keptAsSecond, "ended"};
    QTest::newRow("sparse 2 GB")                     << "sparse 2 GB"                     << QStringList{keptAsSecond, "ended"};
    QTest::newRow("binary garbage")                  << "binary garbage"                  << QStringList{keptAsSecond, "ended"};
    // clang-format on
}

// Whatever has the name of the first kept copy is left alone; the copy takes the next name.
void BadInputTest::keptCopy() {
    QFETCH(QString, shape);
    QFETCH(QStringList, shows);

    Place place;
    if (!place.canLay(shape))
        QSKIP("making a device node needs root");
    const QByteArray damaged("\"A\",\"1.00\"\r\n");
    QVERIFY(WriteFile(place.data("previous.txt"), damaged));
    QVERIFY(place.lay("previous.txt.damaged", shape, Healthy));
    const QString first = place.data("previous.txt.damaged ");
    const QString earlier = Snapshot(place.data()).filter(first).join(u'\n');
    RunAndCheck(place, BADINPUT_PROBE, {"calculator", place.data()}, shows);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(FileBytes(place.data("previous.txt.damaged.2")), damaged);
    QCOMPARE(Snapshot(place.data()).filter(first).join(u'\n'), earlier);
}

void BadInputTest::instructionsFile_data() {
    AddShapeColumns();
    const QString notOpened =
        "box: The instructions were not printed: the instructions file s:\\pelmo\\help.txt (looked "
        "for as DATA/s:\\pelmo\\help.txt) could not be opened (";
    // clang-format off
    QTest::newRow("FIFO")                   << "FIFO"                   << QStringList{notOpened + "it is a FIFO (named pipe), not a regular file)", "printed 0 lines"};
    QTest::newRow("character device")       << "character device"       << QStringList{notOpened + "it is a character device, not a regular file)", "printed 0 lines"};
    QTest::newRow("link to a device")       << "link to a device"       << QStringList{notOpened + "it is a character device, not a regular file)", "printed 0 lines"};
    // Only read: a link may lead anywhere.
    QTest::newRow("link out of the folder") << "link out of the folder" << QStringList{"printed 2 lines"};
    // One line of two thousand million NUL bytes: its start is printed, the rest read past.
    QTest::newRow("sparse 2 GB")            << "sparse 2 GB"            << QStringList{"printed 1 lines"};
    QTest::newRow("binary garbage")         << "binary garbage"         << QStringList{"printed 16 lines"};
    // Printed as the Windows-1252 text it is: three odd characters before the first word.
    QTest::newRow("byte order mark")        << "byte order mark"        << QStringList{"printed 2 lines"};
    QTest::newRow("1 MiB line")             << "1 MiB name"             << QStringList{"printed 2 lines"};
    QTest::newRow("100 MB line")            << "100 MB name"            << QStringList{"printed 2 lines"};
    // clang-format on
}

void BadInputTest::instructionsFile() {
    QFETCH(QString, shape);
    QFETCH(QStringList, shows);

    Place place;
    if (!place.canLay(shape))
        QSKIP("making a device node needs root");
    QVERIFY(place.lay(InstructionsPath(), shape, "Press Go.\r\nThen Calculate.\r\n",
                      [](qint64 length) { return QByteArray(length, 'L') + "\r\nlast\r\n"; }));
    RunAndCheck(place, BADINPUT_PROBE, {"instructions", place.data()}, shows);
}

void BadInputTest::historyInput_data() {
    AddShapeColumns();
    QTest::addColumn<QString>("csv"); // what --csv says on standard error, or its first rows

    const QString beyond = "it holds 41,297,762 records, more than the 10,000,000 the history can "
                           "show; it is not a delivery log, or it is damaged";
    // clang-format off
    QTest::newRow("FIFO")                   << "FIFO"                   << QStringList{"history: Cannot read DATA/log.dat: it is a FIFO (named pipe), not a regular file"}   << "mtbe-history: cannot read DATA/log.dat: it is a FIFO (named pipe), not a regular file";
    QTest::newRow("character device")       << "character device"       << QStringList{"history: Cannot read DATA/log.dat: it is a character device, not a regular file"}   << "mtbe-history: cannot read DATA/log.dat: it is a character device, not a regular file";
    QTest::newRow("link to a device")       << "link to a device"       << QStringList{"history: Cannot read DATA/log.dat: it is a character device, not a regular file"}   << "mtbe-history: cannot read DATA/log.dat: it is a character device, not a regular file";
    QTest::newRow("link out of the folder") << "link out of the folder" << QStringList{"history: 4 records in 1 saves"}                                                        << "Saved,Tank,";
    QTest::newRow("sparse 2 GB")            << "sparse 2 GB"            << QStringList{"history: Cannot read DATA/log.dat: " + beyond}                                       << "mtbe-history: cannot read DATA/log.dat: " + beyond;
    QTest::newRow("binary garbage")         << "binary garbage"         << QStringList{"history: log.dat does not look like a delivery log: 78 of 78 records are damaged; 78 records in 78 saves; 78 damaged (tinted, see Check); the last 40 bytes"} << "Saved,Tank,";
    QTest::newRow("byte order mark")        << "byte order mark"        << QStringList{"history: log.dat does not look like a delivery log: 4 of 4 records are damaged; 4 records in 4 saves; 4 damaged (tinted, see Check); the last 3 bytes are not a whole record"}<< "Saved,Tank,";
    // clang-format on
}

// The window and --csv alike.
void BadInputTest::historyInput() {
    QFETCH(QString, shape);
    QFETCH(QStringList, shows);
    QFETCH(QString, csv);

    Place place;
    if (!place.canLay(shape))
        QSKIP("making a device node needs root");
    QByteArray log;
    for (int tank = 0; tank < 4; ++tank) {
        logrecord record;
        record.savedat = SaveDateFromLocal(QDateTime(QDate(2026, 12, 18), QTime(17, 0, tank)));
        record.tankname = LogName("Tank " + std::to_string(tank + 1));
        log += EncodeLogRecord(record);
    }
    QVERIFY(place.lay("log.dat", shape, log));
    RunAndCheck(place, BADINPUT_PROBE, {"history", place.data("log.dat")}, shows);
    const Run exported = RunAndCheck(place, MTBE_HISTORY, {"--csv", place.data("log.dat")}, {csv});
    QCOMPARE(exported.exitCode, csv.startsWith("mtbe-history:") ? 1 : 0);
}

QTEST_GUILESS_MAIN(BadInputTest)
#include "tst_badinput.moc"
