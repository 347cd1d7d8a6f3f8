// The exit save killed at every file operation it makes (through the storage's fault hook)
// and before every system call that can change the disk (through strace), one run per point:
// whatever the moment, previous.txt is the former or the new content whole, log.dat keeps
// every former record and gains at most the four new ones, and the next save puts
// everything right.

#include "storage/deliverylog.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

using namespace mtbe::test;

namespace {

void WriteIfGiven(const QString& path, const std::optional<QByteArray>& bytes) {
    if (bytes && !WriteFile(path, *bytes))
        qFatal("cannot lay down %s", qPrintable(path));
}

// log.dat as a complete save leaves it: each record at the append position of the length
// before it, a gap before it filled with 0xFF.
QByteArray WithRecordsAppended(QByteArray log, const QByteArray& records) {
    for (qsizetype at = 0; at < records.size(); at += mtbe::LogRecordSize) {
        const qint64 offset = mtbe::AppendOffset(log.size());
        if (offset > log.size())
            log.append(offset - log.size(), '\xFF');
        log.resize(std::max<qsizetype>(log.size(), offset + mtbe::LogRecordSize));
        log.replace(offset, mtbe::LogRecordSize, records.mid(at, mtbe::LogRecordSize));
    }
    return log;
}

struct SaveRun {
    QProcess::ExitStatus status;
    int code;
    QByteArray output;
};

struct Command {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

// Runs every command, as many at a time as the machine has cores, and gives their ends in
// the same order.
std::vector<SaveRun> RunAll(const std::vector<Command>& commands) {
    std::vector<SaveRun> runs;
    const std::size_t atOnce = std::max(QThread::idealThreadCount(), 2);
    for (std::size_t first = 0; first < commands.size(); first += atOnce) {
        std::vector<std::unique_ptr<QProcess>> batch;
        for (std::size_t i = first; i < std::min(first + atOnce, commands.size()); ++i) {
            auto& process = batch.emplace_back(std::make_unique<QProcess>());
            process->setProcessEnvironment(commands[i].environment);
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->start(commands[i].program, commands[i].arguments);
        }
        for (auto& process : batch) {
            if (!process->waitForFinished(60000))
                qFatal("%s did not end", qPrintable(process->program()));
            runs.push_back({process->exitStatus(), process->exitCode(), process->readAll()});
        }
    }
    return runs;
}

SaveRun RunOne(const Command& command) {
    return RunAll({command}).front();
}

// How many file operations the fault hook saw in a save that ran to its end: the probe's
// "saved N" line.
int FileOperations(const SaveRun& run) {
    for (const QByteArray& line : run.output.split('\n'))
        if (line.startsWith("saved\t"))
            return line.mid(6).toInt();
    return 0;
}

QProcessEnvironment Unarmed() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("MTBE_FAULT_AT"));
    return environment;
}

// faultAt as MTBE_FAULT_AT takes it ("3:kill"); empty: the save runs through.
Command ExitSave(const QString& folder, const QString& faultAt = {}) {
    QProcessEnvironment environment = Unarmed();
    if (!faultAt.isEmpty())
        environment.insert(QStringLiteral("MTBE_FAULT_AT"), faultAt);
    return {QStringLiteral(MTBE_SAVE_PROBE), {folder}, environment};
}

QProcessEnvironment Traced() {
    QProcessEnvironment environment = Unarmed();
    // LeakSanitizer cannot run under a tracer.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizer.isEmpty() ? QStringLiteral("detect_leaks=0")
                                           : sanitizer + QStringLiteral(":detect_leaks=0"));
    return environment;
}

// strace sends SIGKILL as the given call of `systemCall` is entered, before it does anything,
// and then ends itself by the same signal.
Command ExitSaveKilledAt(const QString& folder, const QString& systemCall, int call) {
    return {QStringLiteral("strace"),
            {"-f", "-qq", "-o", "/dev/null", "-e",
             QStringLiteral("inject=%1:signal=KILL:when=%2").arg(systemCall).arg(call),
             QStringLiteral(MTBE_SAVE_PROBE), folder},
            Traced()};
}

// Every call that can change what lies on the disk; between two of them the files stay as
// they are, so a kill before each one reaches every state a crash can leave.
const QStringList ChangingCalls{"openat", "write",     "pwrite64", "fchmod",   "ftruncate",
                                "fsync",  "fdatasync", "rename",   "renameat", "renameat2",
                                "link",   "linkat",    "unlink",   "unlinkat"};

struct CallCounts {
    QHash<QString, int> beforeTheFolder; // the start-up, where a kill leaves every file as it was
    QHash<QString, int> all;
};

// The calls of each kind that one undisturbed run of the save makes in `folder`.
CallCounts TraceCalls(const QString& folder) {
    QTemporaryDir traceDir;
    const QString trace = traceDir.filePath(QStringLiteral("calls"));
    const SaveRun run = RunOne({QStringLiteral("strace"),
                                {"-f", "-qq", "-o", trace, "-e",
                                 QStringLiteral("trace=") + ChangingCalls.join(QLatin1Char(',')),
                                 QStringLiteral(MTBE_SAVE_PROBE), folder},
                                Traced()});
    if (run.status != QProcess::NormalExit || run.code != 0)
        qFatal("the traced save failed: %s", run.output.constData());
    CallCounts counts;
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no trace");
    bool folderSeen = false;
    for (QByteArray line; !(line = file.readLine()).isEmpty();) {
        folderSeen = folderSeen || line.contains(QFile::encodeName(folder));
        // "PID name(arguments) = result", the PID padded with spaces
        const QByteArray call = line.mid(line.indexOf(' ')).trimmed();
        const QString name = QString::fromLatin1(call.left(call.indexOf('(')));
        ++counts.all[name];
        if (!folderSeen)
            ++counts.beforeTheFolder[name];
    }
    return counts;
}

// The files of one row: what lies in the folder before the save, and what the save writes.
struct Scenario {
    std::optional<QByteArray> formerPrevious;
    std::optional<QByteArray> formerLog;
    bool keepsDamagedCopy = false;
    QByteArray newPrevious = Fixture(QStringLiteral("carryover/worked-example"));
    QByteArray newRecords = Fixture(QStringLiteral("new-records.bin"));

    QByteArray logBefore() const { return formerLog.value_or(QByteArray()); }
    QByteArray formerWholeRecords() const {
        return logBefore().left(logBefore().size() / mtbe::LogRecordSize * mtbe::LogRecordSize);
    }
    QByteArray completeLog() const { return WithRecordsAppended(logBefore(), newRecords); }
};

Scenario CurrentScenario() {
    QFETCH(QString, formerCarryOver);
    QFETCH(int, formerLogLength);
    Scenario scenario;
    if (!formerCarryOver.isEmpty())
        scenario.formerPrevious = Fixture(formerCarryOver);
    if (formerLogLength >= 0)
        scenario.formerLog = Fixture(QStringLiteral("former-log.bin")).left(formerLogLength);
    scenario.keepsDamagedCopy = formerCarryOver == QLatin1String("damaged-previous.txt");
    return scenario;
}

void AddScenarioColumns() {
    QTest::addColumn<QString>("formerCarryOver"); // fixture name; empty: no previous.txt
    QTest::addColumn<int>("formerLogLength");     // bytes of former-log.bin; -1: no log.dat
}

class SaveFolder {
  public:
    explicit SaveFolder(const Scenario& scenario) {
        if (!dir_.isValid())
            qFatal("no temporary folder");
        WriteIfGiven(path("previous.txt"), scenario.formerPrevious);
        WriteIfGiven(path("log.dat"), scenario.formerLog);
    }
    QString path() const { return dir_.path(); }
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    std::optional<QByteArray> bytes(const char* name) const { return ReadFile(path(name)); }
    // A file other than the program's own, such as the temporary file of the carry-over's
    // replacement, left behind by a kill. A kept copy of a damaged carry-over is the
    // program's: a save killed after keeping one keeps another, under the next name, when
    // it is tried again.
    bool holdsStrayFile() const {
        static const QRegularExpression known(
            QStringLiteral("^(previous\\.txt|log\\.dat|previous\\.txt\\.damaged(\\.[0-9]+)?)$"));
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
            if (!known.match(name).hasMatch())
                return true;
        return false;
    }

  private:
    QTemporaryDir dir_;
};

// One point of a save to kill it at: its own folder and the command that kills it there.
struct KillPoint {
    QByteArray where;
    std::unique_ptr<SaveFolder> folder;
    Command command;
};

// What a kill may leave.
void CheckAfterKill(const Scenario& scenario, const SaveFolder& folder, const QByteArray& where) {
    const auto previous = folder.bytes("previous.txt");
    QVERIFY2(previous == scenario.formerPrevious || previous == scenario.newPrevious,
             (where + ": previous.txt is neither the former nor the new content").constData());
    if (scenario.keepsDamagedCopy)
        QVERIFY2(previous == scenario.formerPrevious ||
                     folder.bytes("previous.txt.damaged") == scenario.formerPrevious,
                 (where + ": the damaged carry-over is lost").constData());

    const QByteArray log = folder.bytes("log.dat").value_or(QByteArray());
    const QByteArray completeLog = scenario.completeLog();
    QVERIFY2(log.startsWith(scenario.formerWholeRecords()),
             (where + ": a former log record changed").constData());
    // The four records of a save are written together: none of them or all.
    QVERIFY2(log == scenario.logBefore() || log == completeLog,
             (where + ": log.dat holds part of the four new records, or other bytes").constData());
    if (previous == scenario.newPrevious)
        QVERIFY2(log == completeLog, (where + ": previous.txt is newer than the log").constData());
}

// What the next, undisturbed save makes of what the kill left (log.dat then held `log`).
void CheckAfterRetry(const Scenario& scenario, const SaveFolder& folder, const QByteArray& log,
                     const SaveRun& retried, const QByteArray& where) {
    QVERIFY2(retried.status == QProcess::NormalExit && retried.code == 0,
             (where + ", the next save failed: " + retried.output).constData());
    QVERIFY2(folder.bytes("previous.txt") == scenario.newPrevious,
             (where + ", the next save did not write previous.txt").constData());
    QVERIFY2(folder.bytes("log.dat") == WithRecordsAppended(log, scenario.newRecords),
             (where + ", the next save did not append its four records").constData());
    if (scenario.keepsDamagedCopy)
        QVERIFY2(folder.bytes("previous.txt.damaged") == scenario.formerPrevious,
                 (where + ", the damaged carry-over is not kept beside").constData());
    QVERIFY2(!folder.holdsStrayFile(),
             (where + ", the next save left the temporary file of the killed one").constData());
}

// Kills the save at every point, checks what each kill left, saves again in every folder and
// checks that; counts the kills that left a stray file.
void CheckKillPoints(const Scenario& scenario, const std::vector<KillPoint>& points, int& stray) {
    std::vector<Command> kills;
    for (const KillPoint& point : points)
        kills.push_back(point.command);
    const std::vector<SaveRun> killed = RunAll(kills);

    stray = 0;
    std::vector<QByteArray> logs;
    std::vector<Command> retries;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const KillPoint& point = points[i];
        QVERIFY2(killed[i].status == QProcess::CrashExit && killed[i].code == SIGKILL,
                 (point.where + ", but it was not killed there: " + killed[i].output).constData());
        stray += point.folder->holdsStrayFile();
        CheckAfterKill(scenario, *point.folder, point.where);
        if (QTest::currentTestFailed())
            return;
        logs.push_back(point.folder->bytes("log.dat").value_or(QByteArray()));
        retries.push_back(ExitSave(point.folder->path()));
    }
    const std::vector<SaveRun> retried = RunAll(retries);
    for (std::size_t i = 0; i < points.size(); ++i) {
        CheckAfterRetry(scenario, *points[i].folder, logs[i], retried[i], points[i].where);
        if (QTest::currentTestFailed())
            return;
    }
}

void CheckCompleteSave(const Scenario& scenario, const SaveFolder& folder, const SaveRun& run) {
    QVERIFY2(run.status == QProcess::NormalExit && run.code == 0, run.output.constData());
    QCOMPARE(FileBytes(folder.path("previous.txt")), scenario.newPrevious);
    QCOMPARE(FileBytes(folder.path("log.dat")), scenario.completeLog());
}

} // namespace

class CrashConsistencyTest : public QObject {
    Q_OBJECT

  private slots:
    void killedSaveLeavesWholeFiles_data();
    void killedSaveLeavesWholeFiles();
    void killedAtEverySystemCall_data();
    void killedAtEverySystemCall();
};

void CrashConsistencyTest::killedSaveLeavesWholeFiles_data() {
    AddScenarioColumns();
    QTest::newRow("first run, neither file there") << QString() << -1;
    QTest::newRow("four whole former records") << "former-previous.txt" << 208;
    QTest::newRow("empty log") << "former-previous.txt" << 0;
    QTest::newRow("log ending in a short partial record") << "former-previous.txt" << 60;
    QTest::newRow("log ending past the middle of a record") << "former-previous.txt" << 100;
    QTest::newRow("damaged carry-over kept beside") << "damaged-previous.txt" << 208;
}

// The storage's own fault hook ends the process at its Nth file operation.
void CrashConsistencyTest::killedSaveLeavesWholeFiles() {
    const Scenario scenario = CurrentScenario();
    // An undisturbed run says how many file operations the hook saw.
    const SaveFolder undisturbed(scenario);
    const SaveRun complete = RunOne(ExitSave(undisturbed.path()));
    CheckCompleteSave(scenario, undisturbed, complete);
    if (QTest::currentTestFailed())
        return;
    const int operations = FileOperations(complete);
    QVERIFY2(operations > 0, "the fault hook saw no file operation");

    std::vector<KillPoint> points;
    for (int operation = 1; operation <= operations; ++operation) {
        auto folder = std::make_unique<SaveFolder>(scenario);
        const Command command = ExitSave(folder->path(), QStringLiteral("%1:kill").arg(operation));
        points.push_back({"killed at file operation " + QByteArray::number(operation),
                          std::move(folder), command});
    }
    int stray = 0;
    CheckKillPoints(scenario, points, stray);
    if (QTest::currentTestFailed())
        return;
    // Armed past the last operation, the save runs through.
    const SaveFolder beyond(scenario);
    CheckCompleteSave(
        scenario, beyond,
        RunOne(ExitSave(beyond.path(), QStringLiteral("%1:kill").arg(operations + 1))));
    qInfo("%s: killed at %d file operations, %d left a temporary file", QTest::currentDataTag(),
          operations, stray);
}

void CrashConsistencyTest::killedAtEverySystemCall_data() {
    AddScenarioColumns();
    QTest::newRow("first run, neither file there") << QString() << -1;
    QTest::newRow("four whole former records") << "former-previous.txt" << 208;
    QTest::newRow("damaged carry-over kept beside") << "damaged-previous.txt" << 208;
}

// Independent of the storage's own seam: strace kills the process as it enters any system
// call that can change the disk, each call of each kind in turn from the first call on the
// data folder on.
void CrashConsistencyTest::killedAtEverySystemCall() {
    const SaveRun probe =
        RunOne({QStringLiteral("strace"), {"-f", "-qq", "-o", "/dev/null", "true"}, Unarmed()});
    if (probe.status != QProcess::NormalExit || probe.code != 0)
        QSKIP(qPrintable("strace cannot trace a program here: " + probe.output));

    const Scenario scenario = CurrentScenario();
    const CallCounts calls = TraceCalls(SaveFolder(scenario).path());
    std::vector<KillPoint> points;
    QStringList counts;
    for (const QString& systemCall : ChangingCalls) {
        const int first = calls.beforeTheFolder.value(systemCall) + 1;
        const int last = calls.all.value(systemCall);
        for (int call = first; call <= last; ++call) {
            auto folder = std::make_unique<SaveFolder>(scenario);
            const Command command = ExitSaveKilledAt(folder->path(), systemCall, call);
            points.push_back(
                {"killed entering " + systemCall.toLatin1() + " call " + QByteArray::number(call),
                 std::move(folder), command});
        }
        if (last >= first)
            counts << QStringLiteral("%1 %2").arg(systemCall).arg(last - first + 1);
    }
    QVERIFY2(!points.empty(), "the save made no call on its folder");
    int stray = 0;
    CheckKillPoints(scenario, points, stray);
    if (QTest::currentTestFailed())
        return;

    // Past the last call of each kind, the save runs through.
    std::vector<std::unique_ptr<SaveFolder>> beyond;
    std::vector<Command> runs;
    for (const QString& systemCall : ChangingCalls) {
        beyond.push_back(std::make_unique<SaveFolder>(scenario));
        runs.push_back(
            ExitSaveKilledAt(beyond.back()->path(), systemCall, calls.all.value(systemCall) + 1));
    }
    const std::vector<SaveRun> completed = RunAll(runs);
    for (std::size_t i = 0; i < beyond.size(); ++i) {
        CheckCompleteSave(scenario, *beyond[i], completed[i]);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%s: killed at %d system calls (%s), %d left a temporary file", QTest::currentDataTag(),
          int(points.size()), qPrintable(counts.join(", ")), stray);
}

QTEST_GUILESS_MAIN(CrashConsistencyTest)
#include "crashconsistencytest.moc"
