// The exit save killed at every file operation it makes, one run per operation: whatever the
// moment, previous.txt is the former or the new content whole, log.dat keeps every former
// record and gains at most the four new ones, and the next save puts everything right.

#include "deliverylog.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

namespace {

// Far above the operations of one save; reaching it means the save never completes.
constexpr int MostPoints = 500;

QByteArray Fixture(const QString& name) {
    QFile file(QStringLiteral(MTBE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

std::optional<QByteArray> ReadIfThere(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void WriteIfGiven(const QString& path, const std::optional<QByteArray>& bytes) {
    if (!bytes)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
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

SaveRun RunExitSave(const QString& folder, const QString& faultAt) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("MTBE_FAULT_AT"));
    if (!faultAt.isEmpty())
        environment.insert(QStringLiteral("MTBE_FAULT_AT"), faultAt);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(EXIT_SAVE_PROGRAM), {folder});
    if (!process.waitForFinished(30000))
        qFatal("the exit save did not end");
    return {process.exitStatus(), process.exitCode(), process.readAll()};
}

} // namespace

class CrashConsistencyTest : public QObject {
    Q_OBJECT

  private slots:
    void killedSaveLeavesWholeFiles_data();
    void killedSaveLeavesWholeFiles();
};

void CrashConsistencyTest::killedSaveLeavesWholeFiles_data() {
    QTest::addColumn<QString>("formerCarryOver"); // fixture name; empty: no previous.txt
    QTest::addColumn<int>("formerLogLength");     // bytes of former-log.bin; -1: no log.dat

    QTest::newRow("first run, neither file there") << QString() << -1;
    QTest::newRow("four whole former records") << "former-previous.txt" << 208;
    QTest::newRow("empty log") << "former-previous.txt" << 0;
    QTest::newRow("log ending in a short partial record") << "former-previous.txt" << 60;
    QTest::newRow("log ending past the middle of a record") << "former-previous.txt" << 100;
    QTest::newRow("damaged carry-over kept beside") << "damaged-previous.txt" << 208;
}

void CrashConsistencyTest::killedSaveLeavesWholeFiles() {
    QFETCH(QString, formerCarryOver);
    QFETCH(int, formerLogLength);

    const std::optional<QByteArray> formerPrevious =
        formerCarryOver.isEmpty() ? std::nullopt : std::optional(Fixture(formerCarryOver));
    const std::optional<QByteArray> formerLog =
        formerLogLength < 0
            ? std::nullopt
            : std::optional(Fixture(QStringLiteral("former-log.bin")).left(formerLogLength));
    const bool keepsDamagedCopy = formerCarryOver == QLatin1String("damaged-previous.txt");
    const QByteArray newPrevious = Fixture(QStringLiteral("new-previous.txt"));
    const QByteArray newRecords = Fixture(QStringLiteral("new-records.bin"));
    const QByteArray logBefore = formerLog.value_or(QByteArray());
    const QByteArray formerWholeRecords =
        logBefore.left(logBefore.size() / mtbe::LogRecordSize * mtbe::LogRecordSize);
    const QByteArray completeLog = WithRecordsAppended(logBefore, newRecords);

    int points = 0;
    for (int point = 1;; ++point) {
        QVERIFY2(point <= MostPoints, "the save never ran to its end");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString previousPath = dir.filePath(QStringLiteral("previous.txt"));
        const QString logPath = dir.filePath(QStringLiteral("log.dat"));
        const QString damagedPath = dir.filePath(QStringLiteral("previous.txt.damaged"));
        WriteIfGiven(previousPath, formerPrevious);
        WriteIfGiven(logPath, formerLog);

        const SaveRun killed = RunExitSave(dir.path(), QStringLiteral("%1:kill").arg(point));
        if (killed.status == QProcess::NormalExit) {
            QVERIFY2(killed.code == 0, killed.output.constData());
            QCOMPARE(ReadIfThere(previousPath).value_or("<no file>"), newPrevious);
            QCOMPARE(ReadIfThere(logPath).value_or("<no file>"), completeLog);
            // Every operation the save made was a point it was killed at.
            QCOMPARE(killed.output.trimmed(), QByteArray::number(points));
            break;
        }
        ++points;
        const QByteArray where =
            QByteArray("killed at file operation ") + QByteArray::number(point);
        QVERIFY2(killed.code == SIGKILL,
                 (where + ", but died otherwise: " + killed.output).constData());

        const auto previous = ReadIfThere(previousPath);
        QVERIFY2(previous == formerPrevious || previous == newPrevious,
                 (where + ": previous.txt is neither the former nor the new content").constData());
        if (keepsDamagedCopy)
            QVERIFY2(previous == formerPrevious || ReadIfThere(damagedPath) == formerPrevious,
                     (where + ": the damaged carry-over is lost").constData());

        const QByteArray log = ReadIfThere(logPath).value_or(QByteArray());
        QVERIFY2(log.startsWith(formerWholeRecords),
                 (where + ": a former log record changed").constData());
        QVERIFY2(
            log == logBefore ||
                (completeLog.startsWith(log) && log.size() >= formerWholeRecords.size()),
            (where + ": log.dat holds more than the four new records, or other bytes").constData());
        if (previous == newPrevious)
            QVERIFY2(log == completeLog,
                     (where + ": previous.txt is newer than the log").constData());

        const SaveRun retried = RunExitSave(dir.path(), QString());
        QVERIFY2(retried.status == QProcess::NormalExit && retried.code == 0,
                 (where + ", the next save failed: " + retried.output).constData());
        QVERIFY2(ReadIfThere(previousPath) == newPrevious,
                 (where + ", the next save did not write previous.txt").constData());
        QVERIFY2(ReadIfThere(logPath) == WithRecordsAppended(log, newRecords),
                 (where + ", the next save did not append its four records").constData());
        if (keepsDamagedCopy)
            QVERIFY2(ReadIfThere(damagedPath) == formerPrevious,
                     (where + ", the damaged carry-over is not kept beside").constData());
    }
    QVERIFY2(points > 0, "the fault hook never ended the save");
    qInfo("%s: killed at %d file operations", QTest::currentDataTag(), points);
}

QTEST_GUILESS_MAIN(CrashConsistencyTest)
#include "crashconsistencytest.moc"
