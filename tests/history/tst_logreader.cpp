/*
 * Checks how a saved tank log is split into fixed-size slots and judged, including logs that are
 * torn, padded, filled with text or changed while open. The bytes come from single records, from a
 * fixture, or from AfterCalculatorSave, which runs the program's own save in a temporary folder
 * and hands back the resulting log. One table of damaged files holds scan and slot to the same
 * expected list. The last two tests keep a reader open while the file shrinks or grows beneath it,
 * so the order of their steps matters.
 */
#include "history/loghistory.h"
#include "history/logreader.h"
#include "storage/tankfiles.h"
#include "tests/history/logfiles.h"
#include "tests/support/bits.h"
#include "tests/support/fixture.h"
#include "tests/support/pinnedclock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// What one slot should give once read: the name as ShownTankName shows it, without its padding,
// and two verdicts that do not depend on each other. A torn record can have a good date and bad
// numbers, a slot of text the reverse.
struct ExpectedSlot {
    QString name;
    bool datePlausible;
    bool numbersFinite;
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

const QDateTime Morning = At(2024, 3, 4, 7, 15, 2);

// The exit save of the calculator itself at `when`, appending four records to whatever
// `before` holds.
QByteArray AfterCalculatorSave(const QByteArray& before, const QDateTime& when = Morning) {
    // The folder and its files go away with this object, so the log is read back into memory
    // before returning.
    QTemporaryDir folder;
    // With nothing in `before` no log is written, so the save meets a missing file, not one of
    // zero length.
    if (!before.isEmpty())
        WriteLog(folder.path(), before);
    tankset tanks;
    // Names and order must match SavedTanks. The fourth tank has no name but still takes a slot,
    // so one save adds four.
    tanks.tankname = {"Regular 1", "Premium", "Mid-grade", ""};
    tanks.afterpct = {4.0f, 1.0f, 1.0f, 0.0f};
    tanks.refills = {9.0f, 1.0f, -3.0f, 0.0f};
    TankFiles files(DataFolder{folder.path(), PinnedClock(when)});
    // A result that tests true means failure. The run is then stopped at once, as rows built from
    // a bad log would mislead.
    if (files.save(tanks))
        qFatal("the calculator's save failed");
    QFile log(folder.filePath(QStringLiteral("log.dat")));
    log.open(QIODevice::ReadOnly);
    return log.readAll();
}

QList<ExpectedSlot> SavedTanks() {
    return {{"Regular 1", true, true},
            {"Premium", true, true},
            {"Mid-grade", true, true},
            {"", true, true}};
}

logrecord Plain(const std::string& name, const QDateTime& saved) {
    return Record(name, saved, {0, 0, 0, 0, 0, 0});
}

} // namespace

// Has to stand at global scope, outside the unnamed namespace, because the macro specializes a Qt
// template. QtTest keeps column values by their meta type.
Q_DECLARE_METATYPE(ExpectedSlot)

class LogReaderTest : public QObject {
    Q_OBJECT

  private slots:
    void slotsOfDamagedFiles_data();
    void slotsOfDamagedFiles();
    void workedExampleValues();
    void unreadableFiles_data();
    void unreadableFiles();
    void fileCutBackWhileOpen();
    void retriedSaveAfterCutBack();
};

void LogReaderTest::slotsOfDamagedFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<ExpectedSlot>>("expected");
    QTest::addColumn<qint64>("tailBytes");

    const QByteArray one = Bytes({Plain("Regular 1", Morning)});
    const QByteArray torn = Bytes({Plain("Premium", Morning.addSecs(1))});
    const QByteArray note = "Not a delivery log: notes typed into the wrong file, "
                            "then saved as log.dat by a text editor, with a line end.\r\n";

    QTest::newRow("empty file") << QByteArray() << QList<ExpectedSlot>{} << qint64(0);
    QTest::newRow("worked example record, saved on 1900-01-01")
        << Fixture(QStringLiteral("premium-record.bin"))
        << QList<ExpectedSlot>{{"Premium", false, true}} << qint64(0);
    QTest::newRow("two saves of the calculator")
        << AfterCalculatorSave(AfterCalculatorSave({}), Morning.addDays(1))
        << SavedTanks() + SavedTanks() << qint64(0);
    QTest::newRow("partial record at the end")
        << one + torn.left(30) << QList<ExpectedSlot>{{"Regular 1", true, true}} << qint64(30);
    // The 10 stray bytes are not kept: the save is expected to start at slot 1, right over them,
    // so five slots remain and no tail.
    QTest::newRow("short partial record written over by the next save")
        << AfterCalculatorSave(one + torn.left(10))
        << QList<ExpectedSlot>{{"Regular 1", true, true}} + SavedTanks() << qint64(0);
    // With 48 of its 52 bytes there, the torn record keeps slot 1 and the save starts at slot 2.
    // Its name and date survive, but the last number lies in the 4 filled bytes and is no longer
    // finite.
    QTest::newRow("gap after a damaged length, filled by the next save")
        << AfterCalculatorSave(one + torn.left(48))
        << QList<ExpectedSlot>{{"Regular 1", true, true}, {"Premium", true, false}} + SavedTanks()
        << qint64(0);
    // The text is 111 bytes long: two slots of 52 and a tail of 7. A slot has 8 bytes of date and
    // then 20 of name, so the first name begins at byte 8 with "livery". The second begins at byte
    // 60 and is shown without its last space.
    QTest::newRow("text instead of records")
        << note.left(2 * LogRecordSize + 7)
        << QList<ExpectedSlot>{{"livery log: notes ty", false, true},
                               {"ved as log.dat by a", false, true}}
        << qint64(7);
    // Zero is a finite number, so only the date fails. Each zero byte of the name is shown as four
    // characters, which makes 80 for the 20 bytes.
    QTest::newRow("zero-filled slots")
        << QByteArray(2 * LogRecordSize, '\0')
        << QList<ExpectedSlot>{{QStringLiteral("\\x00").repeated(20), false, true},
                               {QStringLiteral("\\x00").repeated(20), false, true}}
        << qint64(0);
    // A float or double with all bits set is not a number, so date and numbers both fail.
    QTest::newRow("gap bytes only")
        << QByteArray(LogRecordSize, '\xFF')
        << QList<ExpectedSlot>{{QString(20, u'ÿ'), false, false}} << qint64(0);
    QTest::newRow("not a number and infinities")
        << Bytes({Record("NaN refills", Morning, {NaN, 0, 0, 0, 0, 0}),
                  Record("Infinite after", Morning, {0, 0, 0, 0, Infinity, 0}),
                  Record("Minus infinity", Morning, {0, 0, -Infinity, 0, 0, 0}),
                  Record("Largest single", Morning,
                         {std::numeric_limits<float>::max(), 0, 0, 0, 0, 0})})
        << QList<ExpectedSlot>{{"NaN refills", true, false},
                               {"Infinite after", true, false},
                               {"Minus infinity", true, false},
                               {"Largest single", true, true}}
        << qint64(0);
    // Both end years count as plausible: the last second of 1979 is out, the first of 1980 is in,
    // and likewise around the turn from 2099 to 2100.
    QTest::newRow("dates at the ends of the plausible years")
        << Bytes({Plain("1979", At(1979, 12, 31, 23, 59, 59)),
                  Plain("1980", At(1980, 1, 1, 0, 0, 0)),
                  Plain("2099", At(2099, 12, 31, 23, 59, 59)),
                  Plain("2100", At(2100, 1, 1, 0, 0, 0))})
        << QList<ExpectedSlot>{{"1979", false, true},
                               {"1980", true, true},
                               {"2099", true, true},
                               {"2100", false, true}}
        << qint64(0);
}

void LogReaderTest::slotsOfDamagedFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QList<ExpectedSlot>, expected);
    QFETCH(qint64, tailBytes);

    QTemporaryDir folder;
    LogReader reader;
    // Damage inside the file is no reason to refuse it: open succeeds for every row, even the
    // empty file.
    QVERIFY(reader.open(WriteLog(folder.path(), file)));
    QCOMPARE(reader.slotCount(), qint64(expected.size()));
    QCOMPARE(reader.tailBytes(), tailBytes);

    QList<qint64> scanned;
    QVERIFY(reader.scan([&](const LogSlot& slot) { scanned << slot.index; }));
    // Compared before the loop, which indexes both lists with the same i.
    QCOMPARE(scanned.size(), expected.size());
    for (qint64 i = 0; i < expected.size(); ++i) {
        QCOMPARE(scanned[i], i);
        const std::optional<LogSlot> slot = reader.slot(i);
        QVERIFY(slot);
        QCOMPARE(slot->index, i);
        QCOMPARE(ShownTankName(slot->record), expected[i].name);
        QCOMPARE(slot->datePlausible, expected[i].datePlausible);
        QCOMPARE(slot->numbersFinite, expected[i].numbersFinite);
    }
    // One past the last slot, where the tail bytes lie if there are any; a partial record must not
    // be handed out as a slot.
    QVERIFY(!reader.slot(expected.size()));
    QVERIFY(!reader.sizeChanged());
}

void LogReaderTest::workedExampleValues() {
    LogReader reader;
    QVERIFY(reader.open(FixturePath(QStringLiteral("premium-record.bin"))));
    const std::optional<LogSlot> slot = reader.slot(0);
    QVERIFY(slot);
    const logrecord& record = slot->record;
    // Counted in days from 30 December 1899, 2.5 is noon on 1 January 1900. Bit patterns are
    // compared because QCOMPARE on plain floating-point values lets nearly equal ones pass.
    QCOMPARE(Bits(record.savedat), Bits(2.5));
    // The record itself keeps the name padded to 20 characters; only ShownTankName drops the
    // spaces.
    QCOMPARE(record.tankname, std::string("Premium             "));
    QCOMPARE(Bits(record.refills), Bits(1.0f));
    QCOMPARE(Bits(record.gallonsdelivered), Bits(800.0f));
    QCOMPARE(Bits(record.gallonsremaining), Bits(200.0f));
    QCOMPARE(Bits(record.beforepct), Bits(5.0f));
    QCOMPARE(Bits(record.afterpct), Bits(1.0f));
    QCOMPARE(Bits(record.deliveredpct), Bits(0.0f));
}

void LogReaderTest::unreadableFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("makeFolder");

    QTest::newRow("missing file") << QStringLiteral("log.dat") << false;
    QTest::newRow("a folder named log.dat") << QStringLiteral("log.dat") << true;
}

void LogReaderTest::unreadableFiles() {
    QFETCH(QString, name);
    QFETCH(bool, makeFolder);

    QTemporaryDir folder;
    if (makeFolder)
        QVERIFY(QDir(folder.path()).mkdir(name));
    // Goes through LogHistory, which must stay usable after a failed open: no rows, and a request
    // for row 0 answered with nothing.
    LogHistory history;
    QVERIFY(!history.open(folder.filePath(name)));
    QVERIFY(!history.errorString().isEmpty());
    QCOMPARE(history.rowCount(), qint64(0));
    QVERIFY(!history.row(0));
}

// The calculator cuts log.dat back when a save fails; rows it no longer holds must not be
// read from a stale cache or past the new end.
void LogReaderTest::fileCutBackWhileOpen() {
    QTemporaryDir folder;
    const QString path =
        WriteLog(folder.path(), AfterCalculatorSave(AfterCalculatorSave({}), Morning.addDays(1)));
    LogReader reader;
    QVERIFY(reader.open(path));
    QVERIFY(reader.slot(0)); // reads and caches the block that holds all eight
    // Leaves 176 of 416 bytes: slots 0 to 2 whole, 20 bytes of slot 3, and nothing of slot 5.
    QVERIFY(QFile::resize(path, 3 * LogRecordSize + 20));

    QVERIFY(!reader.slot(5));
    QVERIFY(!reader.slot(3));
    QVERIFY(reader.sizeChanged());
    const std::optional<LogSlot> kept = reader.slot(2);
    QVERIFY(kept);
    QCOMPARE(ShownTankName(kept->record), QStringLiteral("Mid-grade"));
    // Three whole slots remain, but the scan still reports failure, since the file is no longer
    // the one that was opened.
    QVERIFY(!reader.scan([](const LogSlot&) {}));
}

void LogReaderTest::retriedSaveAfterCutBack() {
    QTemporaryDir folder;
    const QByteArray first = AfterCalculatorSave({});
    const QString path = WriteLog(folder.path(), AfterCalculatorSave(first, Morning.addDays(1)));
    LogReader reader;
    QVERIFY(reader.open(path));
    const std::optional<LogSlot> before = reader.slot(5);
    QVERIFY(before);
    QCOMPARE(ShownTankName(before->record), QStringLiteral("Premium"));

    // Cuts away the second save, so slots 4 to 7 are gone. The read of slot 5 that follows lets
    // the reader meet the short file before it grows again.
    QVERIFY(QFile::resize(path, first.size()));
    QVERIFY(!reader.slot(5));
    QFile log(path);
    QVERIFY(log.open(QIODevice::Append));
    // Four records bring the file back to the length it had when opened, so the length alone no
    // longer shows that slots 4 to 7 were replaced. Slot 5 must now be the second new record, not
    // the "Premium" read earlier.
    const QByteArray retried = Bytes({Plain("Retried 0", Morning), Plain("Retried 1", Morning),
                                      Plain("Retried 2", Morning), Plain("Retried 3", Morning)});
    QCOMPARE(log.write(retried), retried.size());
    // Closing writes out what QFile still buffers; before that the reader might not find the new
    // records.
    log.close();

    const std::optional<LogSlot> slot = reader.slot(5);
    QVERIFY(slot);
    QCOMPARE(ShownTankName(slot->record), QStringLiteral("Retried 1"));
}

QTEST_GUILESS_MAIN(LogReaderTest)
#include "tst_logreader.moc"
