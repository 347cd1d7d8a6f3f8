/*
 * Checks how TankFiles reads previous.txt into a tankset and writes it back while appending four
 * records to log.dat. A typical test fills a ScratchFolder with starting files, loads, saves, then
 * compares the bytes on disk and the decoded records. Tests of damage load and save through one
 * TankFiles object, because the copy that load announces is made by save. The failure cases hold
 * the other half of the contract: a save that is refused leaves previous.txt and log.dat as they
 * were.
 */
#include "storage/deliverylog.h"
#include "storage/private/carryover.h"
#include "storage/private/fileops.h"
#include "storage/tankfiles.h"
#include "tests/storage/testdata.h"
#include "tests/support/bits.h"
#include "tests/support/fixture.h"
#include "tests/support/links.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/systemdifferences.h"
#include "tests/support/workedexample.h"

#include <QTest>

#include <limits>

using namespace mtbe;
using namespace mtbe::test;
using namespace testdata;

namespace {

// Comparing bit patterns makes the checks exact: QCOMPARE on floats allows a small tolerance and
// takes -0 for 0, while the patterns of those two differ. Inside this namespace the array version
// hides the one for a single float, so the call in the loop has to be qualified; without that it
// would not compile.
QList<quint32> Bits(const std::array<float, TankCount>& values) {
    QList<quint32> bits;
    for (float value : values)
        bits << test::Bits(value);
    return bits;
}

// The tank set holds its names as UTF-8 in std::string, and the conversion to QString lets them be
// compared with the same expected list as the names in a LoadOutcome.
QStringList Names(const tankset& tanks) {
    QStringList names;
    for (const std::string& name : tanks.tankname)
        names << QString::fromStdString(name);
    return names;
}

// QCOMPARE prints the differing element of a QStringList, which it cannot do for a std::array, so
// the outcome's names are copied into a list first.
QStringList List(const std::array<QString, TankCount>& texts) {
    return {texts.begin(), texts.end()};
}

// The offset is in bytes, not records, and a full record must follow it: sliced does not shorten a
// range that runs past the end. Record 2 of a fresh log, counted from 0, is at 2 * 52 = 104.
logrecord RecordAt(const QByteArray& log, qint64 offset) {
    return DecodeLogRecord(QByteArrayView(log).sliced(offset, LogRecordSize));
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills a table, and the slot with
// the same name less that ending then runs once for each row. A failing QCOMPARE or QVERIFY
// returns from the slot it stands in, so an early check guards the lines after it, such as those
// that look into an optional. Tests that write files make their own ScratchFolder and so do not
// depend on the order they run in.
class TankFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // The folder holds no previous.txt. A missing file counts as a first run and not as damage, so
    // no message is due, and names, percentages and refills come back empty or zero.
    void firstRunStartsBlankWithoutMessage() {
        ScratchFolder folder;
        tankset tanks;
        const LoadOutcome outcome = TankFiles(folder.dataFolder()).load(tanks);
        QVERIFY(!outcome.damaged);
        QCOMPARE(List(outcome.names), QStringList(4, QString()));
        QCOMPARE(Bits(outcome.percentages), Bits({0, 0, 0, 0}));
        QCOMPARE(Bits(tanks.beforepct), Bits({0, 0, 0, 0}));
        QCOMPARE(Bits(tanks.refills), Bits({0, 0, 0, 0}));
    }

    // One percentage in the file feeds two fields, beforepct and afterpct. Refills may be
    // negative, as the -3 of the third tank shows, and the deliveries start at zero after a load.
    void loadsTheWorkedExample() {
        ScratchFolder folder;
        folder.write("previous.txt", Fixture("carryover/worked-example"));
        tankset tanks;
        const LoadOutcome outcome = TankFiles(folder.dataFolder()).load(tanks);
        QVERIFY(!outcome.damaged);
        QCOMPARE(List(outcome.names), (QStringList{"Regular 1", "Premium", "Mid-grade", ""}));
        QCOMPARE(Names(tanks), (QStringList{"Regular 1", "Premium", "Mid-grade", ""}));
        QCOMPARE(Bits(outcome.percentages), Bits({0, 1, 1, 0}));
        QCOMPARE(Bits(tanks.afterpct), Bits({0, 1, 1, 0}));
        QCOMPARE(Bits(tanks.beforepct), Bits({0, 1, 1, 0}));
        QCOMPARE(Bits(tanks.refills), Bits({0, 1, -3, 0}));
        QCOMPARE(Bits(tanks.gallonsdelivered), Bits({0, 0, 0, 0}));
    }

    // The reverse of the load above: the same tank values must give the fixture back byte for
    // byte, so a change to quoting, decimals or line ends shows up here.
    void savesTheWorkedExample() {
        ScratchFolder folder;
        const tankset tanks = WorkedExample();
        // Noon on 1900-01-01 is savedat 2.5; tank 1 takes the clock's second reading.
        const QDateTime start = QDateTime(QDate(1900, 1, 1), QTime(12, 0)).addSecs(-1);
        // The scratch clock moves on one second per reading. It starts at 11:59:59, so record 0
        // gets that time and record 1 gets noon exactly, which is the time stored in the fixture
        // for the Premium record.
        QCOMPARE(TankFiles(folder.dataFolder(start)).save(tanks), std::nullopt);

        QCOMPARE(folder.read("previous.txt"), Fixture("carryover/worked-example"));
        const QByteArray log = folder.read("log.dat").value();
        // A save writes one record per tank, the tank with the empty name included, so the length
        // is fixed at 4 * 52 = 208 bytes.
        QCOMPARE(log.size(), 4 * LogRecordSize);
        QCOMPARE(log.mid(LogRecordSize, LogRecordSize), Fixture("premium-record.bin"));
    }

    // Load and save with no work between them must not alter previous.txt, yet the save still logs
    // four records. Their gallons and deliveredpct are zero because nothing was delivered since
    // the load.
    void saveRightAfterLoadKeepsTheFileAndLogsTheLoadedValues() {
        ScratchFolder folder;
        folder.write("previous.txt", Fixture("carryover/worked-example"));
        tankset tanks;
        TankFiles files(folder.dataFolder());
        files.load(tanks);
        QCOMPARE(files.save(tanks), std::nullopt);

        QCOMPARE(folder.read("previous.txt"), Fixture("carryover/worked-example"));
        const QByteArray log = folder.read("log.dat").value();
        QCOMPARE(log.size(), 4 * LogRecordSize);
        const float refills[] = {0, 1, -3, 0};
        const float percent[] = {0, 1, 1, 0};
        const char* names[] = {"Regular 1", "Premium", "Mid-grade", ""};
        // The first record must carry ClockStart itself, so this loop also shows that neither the
        // load nor the start of the save uses up a clock reading.
        for (int tank = 0; tank < TankCount; ++tank) {
            const logrecord record = RecordAt(log, tank * LogRecordSize);
            QCOMPARE(record.tankname, LogName(names[tank]));
            QCOMPARE(Bits(record.refills), Bits(refills[tank]));
            QCOMPARE(Bits(record.beforepct), Bits(percent[tank]));
            QCOMPARE(Bits(record.afterpct), Bits(percent[tank]));
            QCOMPARE(Bits(record.gallonsdelivered), Bits(0.0f));
            QCOMPARE(Bits(record.gallonsremaining), Bits(0.0f));
            QCOMPARE(Bits(record.deliveredpct), Bits(0.0f));
            // Each record reads the clock itself.
            QCOMPARE(LocalFromSaveDate(record.savedat), ScratchFolder::ClockStart.addSecs(tank));
        }
    }

    // The rows give the percentage as typed, its value in each of the two fields, and the text the
    // next save writes. A string literal streamed into a row becomes a QString, so cells of a
    // QByteArray column have to be built as QByteArray or the types would not match.
    void loadedPercentages_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<float>("beforepct");
        QTest::addColumn<float>("afterpct");
        QTest::addColumn<QByteArray>("savedField");

        // clang-format off
        QTest::newRow("zero")                            << QByteArray("\"0.00\"")  << 0.0f  << 0.0f  << QByteArray("\"0.00\"");
        QTest::newRow("trailing zero")                   << QByteArray("\"2.50\"")  << 2.5f  << 2.5f  << QByteArray("\"2.50\"");
        QTest::newRow("whole number")                    << QByteArray("\"15.00\"") << 15.0f << 15.0f << QByteArray("\"15.00\"");
        QTest::newRow("three quarters")                  << QByteArray("\"0.75\"")  << 0.75f << 0.75f << QByteArray("\"0.75\"");
        // The saved text comes from afterpct. A typed -2 stays -2 in beforepct, is raised to 0 in
        // afterpct, and so goes back to the file as 0.00.
        QTest::newRow("negative kept in beforepct only") << QByteArray("\"-2\"")    << -2.0f << 0.0f  << QByteArray("\"0.00\"");
        // Text that is no number is read as zero and is not reported as damage, unlike a number
        // too large for a float.
        QTest::newRow("no number gives zero")            << QByteArray("\"lots\"")  << 0.0f  << 0.0f  << QByteArray("\"0.00\"");
        // Quotes and surrounding spaces are optional when reading, but the save writes its own
        // form: quoted, with two decimals.
        QTest::newRow("bare field")                      << QByteArray(" 4.5 ")     << 4.5f  << 4.5f  << QByteArray("\"4.50\"");
        // clang-format on
    }

    // Follows one percentage through load, previous.txt and log.dat. The outcome and the log's
    // beforepct carry the value as read, negative included, while the log's afterpct and the file
    // carry the one raised to zero.
    void loadedPercentages() {
        QFETCH(QByteArray, field);
        QFETCH(float, beforepct);
        QFETCH(float, afterpct);
        QFETCH(QByteArray, savedField);

        ScratchFolder folder;
        // All four lines are alike, so the file is complete and the third tank, index 2, can stand
        // for the rest.
        const QByteArray line = "\"Tank\"," + field + ",3\r\n";
        folder.write("previous.txt", line + line + line + line);
        tankset tanks;
        TankFiles files(folder.dataFolder());
        const LoadOutcome outcome = files.load(tanks);
        QVERIFY(!outcome.damaged);
        QCOMPARE(Bits(outcome.percentages[2]), Bits(beforepct));
        QCOMPARE(Bits(tanks.beforepct[2]), Bits(beforepct));
        QCOMPARE(Bits(tanks.afterpct[2]), Bits(afterpct));

        QCOMPARE(files.save(tanks), std::nullopt);
        // Splitting at the line feed leaves the carriage return on each line, hence the \r at the
        // end of the expected text.
        QCOMPARE(folder.read("previous.txt")->split('\n').at(2), "\"Tank\"," + savedField + ",3\r");
        const logrecord record = RecordAt(folder.read("log.dat").value(), 2 * LogRecordSize);
        QCOMPARE(Bits(record.beforepct), Bits(beforepct));
        QCOMPARE(Bits(record.afterpct), Bits(afterpct));
    }

    // A typed -0 parses to a float whose sign bit is set. Neither file may show it: the text must
    // read 0 and not -0, and the single in the log must have no bit set, which only a comparison
    // of bits can tell.
    void handEditedMinusZeroRefillsSavedAsZero() {
        ScratchFolder folder;
        folder.write("previous.txt",
                     QByteArray(HealthyFile).replace("\"B\",\"2.00\",2", "\"B\",\"2.00\",-0"));
        tankset tanks;
        TankFiles files(folder.dataFolder());
        QVERIFY(!files.load(tanks).damaged);
        QCOMPARE(files.save(tanks), std::nullopt);

        QCOMPARE(folder.read("previous.txt"),
                 QByteArray(HealthyFile).replace("\"B\",\"2.00\",2", "\"B\",\"2.00\",0"));
        const logrecord record = RecordAt(folder.read("log.dat").value(), LogRecordSize);
        QCOMPARE(Bits(record.refills), Bits(0.0f));
    }

    void damagedCarryOver_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("blankTanks");
        QTest::addColumn<QString>("reason");

        const QByteArray withoutThirdField =
            QByteArray(HealthyFile).replace("\"B\",\"2.00\",2", "\"B\",\"2.00\"");
        // Forty nines are about 1e40, beyond the largest float of about 3.4e38, so the number is
        // well formed but cannot be held.
        const QByteArray hugePercentage =
            QByteArray(HealthyFile)
                .replace("\"C\",\"3.00\"", "\"C\",\"" + QByteArray(40, '9') + "\"");
        // One character over the limit, the shortest name that must be refused;
        // longestNamesReadBack covers the limit itself.
        const QByteArray tooLongName =
            QByteArray(HealthyFile)
                .replace("\"B\"", "\"" + QByteArray(MaxTankNameLength + 1, 'N') + "\"");
        // clang-format off
        QTest::newRow("empty file")                          << QByteArray()                                       << QList<int>{0, 1, 2, 3} << "line 1 is missing; line 2 is missing; line 3 is missing; line 4 is missing";
        // Cutting just before the fourth name leaves three complete lines, so only the last tank
        // is lost.
        QTest::newRow("three lines")                         << HealthyFile.left(HealthyFile.lastIndexOf("\"D\"")) << QList<int>{3}          << "line 4 is missing";
        QTest::newRow("second line without its third field") << withoutThirdField                                  << QList<int>{1}          << "line 2 does not hold three fields";
        QTest::newRow("percentage beyond the single range")  << hugePercentage                                     << QList<int>{2}          << "the percentage on line 3 is out of range";
        // The length is passed because the bytes start with a zero, at which a plain C string
        // would end. They hold one comma and no line end, which makes a single line of two fields
        // and three missing lines.
        QTest::newRow("binary garbage")                      << QByteArray("\x00\xff\x13,\x80\x01\x02\"", 8)       << QList<int>{0, 1, 2, 3} << "line 1 does not hold three fields; line 2 is missing; line 3 is missing; line 4 is missing";
        QTest::newRow("name longer than a tank keeps")       << tooLongName                                        << QList<int>{1}          << "the name on line 2 is longer than 2,000,000 characters";
        // clang-format on
    }

    // Damage is handled line by line: a bad line blanks its own tank, and the other tanks keep
    // what their lines say.
    void damagedCarryOver() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, blankTanks);
        QFETCH(QString, reason);

        ScratchFolder folder;
        folder.write("previous.txt", bytes);
        tankset tanks;
        // Stale values are put in first, so the test fails if load merely skips a damaged tank
        // instead of clearing it.
        tanks.tankname.fill("stale");
        tanks.refills.fill(9);
        tanks.beforepct.fill(9);
        TankFiles files(folder.dataFolder());
        const LoadOutcome outcome = files.load(tanks);

        QVERIFY(outcome.damaged);
        QCOMPARE(outcome.file, folder.file("previous.txt"));
        QCOMPARE(outcome.reason, reason);
        QCOMPARE(QList<int>(outcome.blankTanks.begin(), outcome.blankTanks.end()), blankTanks);
        for (int tank = 0; tank < TankCount; ++tank) {
            // The comparisons with blank work in both directions: a listed tank must have no name,
            // and a tank not listed must still have one.
            const bool blank = blankTanks.contains(tank);
            QCOMPARE(outcome.names[tank].isEmpty(), blank);
            QCOMPARE(tanks.tankname[tank].empty(), blank);
            if (blank) {
                QCOMPARE(Bits(outcome.percentages[tank]), Bits(0.0f));
                QCOMPARE(Bits(tanks.refills[tank]), Bits(0.0f));
                QCOMPARE(Bits(tanks.beforepct[tank]), Bits(0.0f));
            }
        }

        // The save keeps the damaged bytes beside the new file.
        QCOMPARE(files.save(tanks), std::nullopt);
        // The kept copy must match the damaged input exactly, even when that input was empty, so
        // that what could not be read can still be recovered by hand.
        QCOMPARE(folder.read("previous.txt.damaged"), bytes);
        QCOMPARE(folder.read("previous.txt"), CarryOverBytes(tanks));
    }

    // The longest names the tank set keeps, with the longest numbers, make a file the next
    // start reads whole: a save never writes what the load would refuse.
    void longestNamesReadBack() {
        ScratchFolder folder;
        tankset saved;
        // Four names of 2,000,000 one-byte characters take 8,000,000 of the 8,388,608 bytes the
        // load accepts. The remaining 388,608 must hold the quotes, numbers and line ends, so
        // raising the name limit means checking the read bound too.
        saved.tankname.fill(std::string(MaxTankNameLength, 'N'));
        saved.afterpct.fill(std::numeric_limits<float>::max());
        // lowest() is the negative number of greatest size, so its text has all the digits of
        // max() and a minus sign. min() would be the smallest positive float and would not test
        // the length.
        saved.refills.fill(std::numeric_limits<float>::lowest());
        QCOMPARE(TankFiles(folder.dataFolder()).save(saved), std::nullopt);
        QVERIFY(QFileInfo(folder.file("previous.txt")).size() <= CarryOverReadBound);

        tankset loaded;
        // A second TankFiles object does the load, so the values can only have come from the disk.
        const LoadOutcome outcome = TankFiles(folder.dataFolder()).load(loaded);
        QVERIFY2(!outcome.damaged, qPrintable(outcome.reason));
        QCOMPARE(loaded.tankname, saved.tankname);
        QCOMPARE(Bits(loaded.refills), Bits(saved.refills));
    }

    // A kept copy is never overwritten: each damaged load keeps its own, under the next name,
    // and its message names the copy it will make.
    void keptCopiesTakeTheNextFreeName_data() {
        QTest::addColumn<QStringList>("earlier"); // kept copies already in the folder
        QTest::addColumn<QString>("keptAs");

        // clang-format off
        QTest::newRow("none yet")                  << QStringList{}                                                  << "previous.txt.damaged";
        QTest::newRow("one earlier")               << QStringList{"previous.txt.damaged"}                            << "previous.txt.damaged.2";
        QTest::newRow("two earlier")               << QStringList{"previous.txt.damaged", "previous.txt.damaged.2"}  << "previous.txt.damaged.3";
        // The lowest free number is taken, not the one after the highest: with the plain name and
        // .3 present, the copy becomes .2.
        QTest::newRow("a gap in the numbers")      << QStringList{"previous.txt.damaged", "previous.txt.damaged.3"}  << "previous.txt.damaged.2";
        // clang-format on
    }

    void keptCopiesTakeTheNextFreeName() {
        QFETCH(QStringList, earlier);
        QFETCH(QString, keptAs);

        ScratchFolder folder;
        for (const QString& name : earlier)
            folder.write(name, "kept by an earlier run: " + name.toUtf8());
        // One line with two fields is damaged in more than one way, but a damaged load still makes
        // only one copy.
        const QByteArray damaged("\"A\",\"1.00\"\r\n");
        folder.write("previous.txt", damaged);
        tankset tanks;
        TankFiles files(folder.dataFolder());
        const LoadOutcome outcome = files.load(tanks);
        QVERIFY(outcome.damaged);
        // The name is already settled at load, before the copy exists, and the save must then use
        // that very name.
        QCOMPARE(outcome.keptAs, keptAs);

        QCOMPARE(files.save(tanks), std::nullopt);
        QCOMPARE(folder.read(keptAs), damaged);
        // The earlier copies are read again to show that finding a free name did not touch them.
        for (const QString& name : earlier)
            QCOMPARE(folder.read(name), "kept by an earlier run: " + name.toUtf8());
        // Saved once, kept once: a second save in the same run keeps nothing more.
        QCOMPARE(files.save(tanks), std::nullopt);
        QCOMPARE(QDir(folder.path()).entryList({"previous.txt.damaged*"}).size(),
                 earlier.size() + 1);
    }

    // Larger than any carry-over file: not read into memory, not copied, kept by renaming it.
    void carryOverBeyondTheReadBoundKeptByRename() {
        ScratchFolder folder;
        // One byte over the bound, 8,388,609 bytes, is the smallest file that must be refused.
        const QByteArray huge = Pattern(CarryOverReadBound + 1);
        folder.write("previous.txt", huge);
        tankset tanks;
        TankFiles files(folder.dataFolder());
        const LoadOutcome outcome = files.load(tanks);
        QVERIFY(outcome.damaged);
        QCOMPARE(outcome.reason, "it is larger than 8,388,608 bytes");
        QCOMPARE(outcome.blankTanks, (std::vector<int>{0, 1, 2, 3}));
        QCOMPARE(outcome.keptAs, "previous.txt.damaged");

        QCOMPARE(files.save(tanks), std::nullopt);
        // The whole content must still be there under the new name, although the load took none of
        // it into the tank set.
        QCOMPARE(folder.read("previous.txt.damaged"), huge);
        QCOMPARE(folder.read("previous.txt"), CarryOverBytes(tanks));
        QCOMPARE(folder.read("log.dat")->size(), 4 * LogRecordSize);
    }

    // What a crash between writing previous.txt's temporary file and renaming it leaves: the
    // next successful save removes it, and nothing else.
    void leftoverTemporaryFilesRemovedAfterASave_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");

        // clang-format off
        QTest::newRow("six letters: a leftover")          << "previous.txt.saving-AiSAOJ"  << true;
        QTest::newRow("all lower case: a leftover")       << "previous.txt.saving-abcdef"  << true;
        QTest::newRow("a digit among them: kept")         << "previous.txt.saving-Ai5AOJ"  << false;
        QTest::newRow("seven letters: kept")              << "previous.txt.saving-AiSAOJx" << false;
        QTest::newRow("five letters: kept")               << "previous.txt.saving-AiSAO"   << false;
        // Both backup and Monday have six letters, so the length of the ending is not enough to
        // mark a leftover: the .saving- part must be there as well.
        QTest::newRow("an operator's backup: kept")       << "previous.txt.backup"         << false;
        QTest::newRow("an operator's copy by day: kept")  << "previous.txt.Monday"         << false;
        QTest::newRow("log.dat's private copy: a leftover") << "log.dat.saving-AiSAOJ"     << true;
        // The pattern counts only behind the name of a file that this save writes, so a leftover
        // of another file stays.
        QTest::newRow("another file's pattern: kept")     << "deliveries.csv.saving-AiSAOJ" << false;
        // clang-format on
    }

    // Runs a failing save and then a successful one over the same stray file, so that the removal
    // is tied to success and not to the attempt.
    void leftoverTemporaryFilesRemovedAfterASave() {
        QFETCH(QString, name);
        QFETCH(bool, removed);

        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        folder.write(name, HealthyFile);
        // A save that fails removes nothing.
        QVERIFY(QDir(folder.path()).mkdir("log.dat"));
        // The directory standing in the place of log.dat makes this save fail. QVERIFY passes here
        // because the returned optional holds a failure.
        QVERIFY(TankFiles(folder.dataFolder()).save(WorkedExample()));
        QCOMPARE(folder.read(name), HealthyFile);

        QVERIFY(QDir(folder.path()).rmdir("log.dat"));
        QCOMPARE(TankFiles(folder.dataFolder()).save(WorkedExample()), std::nullopt);
        // Reading a file that does not exist gives nullopt, which is how a removed leftover is
        // recognised.
        QCOMPARE(folder.read(name), removed ? std::nullopt : std::optional(HealthyFile));
        QCOMPARE(folder.read("previous.txt"), Fixture("carryover/worked-example"));
    }

    // The new previous.txt stands where and as the former one stood: a link to a file in the
    // folder stays a link and its file takes the new content; the permission bits stay.
    void replacedCarryOverStandsAsBefore_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QFile::Permissions>("permissions");

        // The rows use one narrow and one wide set of bits, so a save that gave its new file a
        // fixed mode would fail at least one of them.
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions everyone = owner | QFile::ReadGroup | QFile::ReadOther;
        QTest::newRow("only its owner may read it") << false << owner;
        QTest::newRow("everyone may read it") << false << everyone;
        QTest::newRow("a link to a file in the folder") << true << owner;
    }

    void replacedCarryOverStandsAsBefore() {
        QFETCH(bool, throughLink);
        QFETCH(QFile::Permissions, permissions);
        if (OnWindows())
            QSKIP("Windows keeps a read-only flag, not these permission bits");

        ScratchFolder folder;
        // The bits are set on and read from the real file. In the link row that is tanks.txt, and
        // previous.txt only leads to it.
        const QString file = folder.file(throughLink ? "tanks.txt" : "previous.txt");
        folder.write(QFileInfo(file).fileName(), HealthyFile);
        QVERIFY(QFile::setPermissions(file, permissions));
        if (throughLink)
            QVERIFY(MakeSymbolicLink("tanks.txt", folder.file("previous.txt")));
        QCOMPARE(TankFiles(folder.dataFolder()).save(WorkedExample()), std::nullopt);

        // Renaming a new file onto the link's own name would leave a plain file there and the old
        // content in tanks.txt; this check and the next catch that.
        QCOMPARE(QFileInfo(folder.file("previous.txt")).isSymLink(), throughLink);
        QCOMPARE(ReadFile(file), Fixture("carryover/worked-example"));
        // The user's own bits, which Qt also reports as ReadUser and WriteUser.
        const QFile::Permissions kept =
            QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(kept, permissions);
    }

    // A file longer than its size says (a file of /proc says 0) is read up to the bound and
    // not past it: the bound is on what is read, not on what was measured.
    void readBoundHoldsPastTheMeasuredSize_data() {
        QTest::addColumn<bool>("withinTheBound");
        QTest::newRow("bound above its length: read whole") << true;
        QTest::newRow("bound below its length: refused") << false;
    }

    // /proc/self/cmdline holds this process's own command line, which does not change between the
    // two reads, so the first read can serve as the expected content.
    void readBoundHoldsPastTheMeasuredSize() {
        QFETCH(bool, withinTheBound);
        const QString file = QStringLiteral("/proc/self/cmdline");
        if (QFileInfo(file).size() != 0)
            QSKIP("no file here that says it is empty and is not");
        const std::optional<QByteArray> content = ReadFile(file);
        // More than two bytes are required so that the lower bound, the length less 2, stays above
        // zero.
        QVERIFY(content && content->size() > 2);

        const qint64 bound = withinTheBound ? content->size() : content->size() - 2;
        QByteArray read;
        const std::optional<FileFailure> failure = fileops::ReadAtMost(file, bound, read);
        if (withinTheBound) {
            QCOMPARE(failure, std::nullopt);
            QCOMPARE(read, *content);
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->cause, FileFailure::Cause::TooLarge);
        // A refused read hands back nothing, not the part that fitted within the bound.
        QCOMPARE(read, QByteArray());
    }

    // A copy left by an earlier run does not make a healthy file count as damaged, and it is
    // neither replaced nor joined by another.
    void healthyLoadKeepsNoCopy() {
        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        folder.write("previous.txt.damaged", "from an earlier run");
        tankset tanks;
        TankFiles files(folder.dataFolder());
        QVERIFY(!files.load(tanks).damaged);
        QCOMPARE(files.save(tanks), std::nullopt);
        QCOMPARE(folder.read("previous.txt.damaged"), "from an earlier run");
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
    }

    // A directory under the name previous.txt cannot be read, which counts as damage at load and
    // as a failure at save. The save must stop before it creates log.dat, or the log would hold
    // records with no matching carry-over.
    void carryOverDirectoryAtLoad() {
        ScratchFolder folder;
        QVERIFY(QDir(folder.path()).mkdir("previous.txt"));
        tankset tanks;
        TankFiles files(folder.dataFolder());
        const LoadOutcome outcome = files.load(tanks);
        QVERIFY(outcome.damaged);
        QCOMPARE(outcome.file, folder.file("previous.txt"));
        QVERIFY2(outcome.reason.contains("directory"), qPrintable(outcome.reason));
        QCOMPARE(outcome.blankTanks, (std::vector<int>{0, 1, 2, 3}));
        QCOMPARE(Bits(outcome.percentages), Bits({0, 0, 0, 0}));

        // Nothing can be kept of it, so it is not replaced, and log.dat is left alone.
        const std::optional<SaveFailure> failure = files.save(tanks);
        QVERIFY(failure);
        QCOMPARE(failure->file, folder.file("previous.txt"));
        QVERIFY2(failure->reason.contains("directory"), qPrintable(failure->reason));
        QVERIFY(QFileInfo(folder.file("previous.txt")).isDir());
        QCOMPARE(folder.read("log.dat"), std::nullopt);
    }

    // Here previous.txt could be written and only the log cannot. It must still keep its old
    // content, so the two files never disagree about which save came last.
    void logDirectoryAtSave() {
        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        QVERIFY(QDir(folder.path()).mkdir("log.dat"));
        const std::optional<SaveFailure> failure =
            TankFiles(folder.dataFolder()).save(WorkedExample());
        QVERIFY(failure);
        QCOMPARE(failure->file, folder.file("log.dat"));
        QVERIFY2(failure->reason.contains("directory"), qPrintable(failure->reason));
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
        QVERIFY(QFileInfo(folder.file("log.dat")).isDir());
    }

    // The last column names the target that makes the link forbidden. An empty cell means that the
    // save must go through and leave the link in place.
    void linksInsideTheFolder_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("chain"); // where the link leads, hop by hop
        QTest::addColumn<QString>("refusedAs"); // the own file named; empty: saved through

        // clang-format off
        QTest::newRow("log.dat to previous.txt")          << "log.dat"      << QStringList{"previous.txt"}                 << "previous.txt";
        QTest::newRow("previous.txt to log.dat")          << "previous.txt" << QStringList{"log.dat"}                      << "log.dat";
        QTest::newRow("previous.txt to a kept copy")      << "previous.txt" << QStringList{"previous.txt.damaged.2"}       << "previous.txt.damaged.2";
        QTest::newRow("log.dat to the folder lock")       << "log.dat"      << QStringList{"mtbe-calculator.lock"}         << "mtbe-calculator.lock";
        // The first hop has a harmless name and only the second reaches previous.txt, so looking
        // at the direct target of the link would miss this case.
        QTest::newRow("log.dat through a link to previous.txt") << "log.dat" << QStringList{"via", "previous.txt"}         << "previous.txt";
        QTest::newRow("log.dat to a file of another name") << "log.dat"     << QStringList{"deliveries.dat"}               << "";
        QTest::newRow("previous.txt to a backup name")    << "previous.txt" << QStringList{"previous.txt.backup"}          << "";
        // clang-format on
    }

    // A link between two of the calculator's own files would make one's writes land in the
    // other; it is refused, untouched, and the message names both. Other links stay usable.
    void linksInsideTheFolder() {
        QFETCH(QString, link);
        QFETCH(QStringList, chain);
        QFETCH(QString, refusedAs);

        ScratchFolder folder;
        folder.write("previous.txt.damaged.2", "kept");
        folder.write("mtbe-calculator.lock", "lock");
        const QString end = chain.back();
        // A log gets 208 bytes, four whole records of 52, while the other targets get HealthyFile.
        // This also replaces the short contents written above when the target is the lock or the
        // kept copy.
        const QByteArray endBytes = end == "log.dat" ? QByteArray(208, 'r') : HealthyFile;
        folder.write(end, endBytes);
        // The load needs a healthy previous.txt, but not when that name is to become the link,
        // which could not be made over an existing file, nor when it is the target and has just
        // been written.
        if (link != "previous.txt" && end != "previous.txt")
            folder.write("previous.txt", HealthyFile);
        QString from = link;
        // Each hop links the former name to the next one. For the chain via, previous.txt this
        // makes log.dat lead to via, and via to previous.txt.
        for (const QString& to : chain) {
            if (!MakeSymbolicLink(to, folder.file(from)))
                QSKIP("this system makes no symbolic link here");
            from = to;
        }

        TankFiles files(folder.dataFolder());
        tankset tanks;
        const LoadOutcome outcome = files.load(tanks);
        // The worked example differs from what was loaded, so a write that did go through the link
        // would change the target's bytes and show up below.
        const std::optional<SaveFailure> failure = files.save(WorkedExample());
        if (refusedAs.isEmpty()) {
            QVERIFY2(!failure, qPrintable(failure.value_or(SaveFailure{}).reason));
            QVERIFY(QFileInfo(folder.file(link)).isSymLink());
            return;
        }
        const QString reason = "it is a link to " + refusedAs +
                               ", another of the calculator's own files, and nothing is read or "
                               "written through it";
        // Only previous.txt is read at load, so only a link in its place is reported there. keptAs
        // stays empty because no copy is made of a refused link.
        if (link == "previous.txt") {
            QVERIFY(outcome.damaged);
            QCOMPARE(outcome.reason, reason);
            QCOMPARE(outcome.keptAs, QString());
        }
        QVERIFY(failure);
        // The failure names the link and its reason names the target, so the user learns both
        // ends.
        QCOMPARE(failure->file, QDir(folder.path()).filePath(link));
        QCOMPARE(failure->reason, reason);
        QCOMPARE(folder.read(end), endBytes);
        QVERIFY(QFileInfo(folder.file(link)).isSymLink());
    }

    void readOnlyFilesNotReplaced_data() {
        QTest::addColumn<QString>("readOnly");

        QTest::newRow("previous.txt") << "previous.txt";
        QTest::newRow("log.dat") << "log.dat";
    }

    // A file its owner marked read-only is not replaced, as Windows would not replace it: the
    // save says so and changes neither file. Root ignores the mark, so the mode decides.
    void readOnlyFilesNotReplaced() {
        QFETCH(QString, readOnly);

        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        // The log is four whole records long, so its length gives the save nothing to refuse and
        // the read-only mark is left as the cause.
        folder.write("log.dat", QByteArray(208, 'r'));
        QVERIFY(QFile::setPermissions(folder.file(readOnly),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        TankFiles files(folder.dataFolder());
        tankset tanks;
        QVERIFY(!files.load(tanks).damaged);
        const std::optional<SaveFailure> failure = files.save(WorkedExample());
        QVERIFY(failure);
        QCOMPARE(failure->file, QDir(folder.path()).filePath(readOnly));
        QCOMPARE(failure->reason, "it is marked read-only, so the calculator does not change it; "
                                  "make it writable and try again");
        // Both files are checked whichever one is marked. With log.dat read-only, a previous.txt
        // already replaced would fail here.
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
        QCOMPARE(folder.read("log.dat"), QByteArray(208, 'r'));
    }

    // New records start at a multiple of 52 bytes, the one nearest to the old length. The cells
    // are wrapped in qint64 because a plain int would not match the type of the column.
    void appendPositions_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("firstOffset");

        QTest::newRow("no log yet") << qint64(0) << qint64(0);
        QTest::newRow("one save before") << qint64(208) << qint64(208);
        // 60 / 52 is about 1.15 and rounds to 1, so writing starts at 52 and covers bytes 52 to
        // 59. In the next row 100 / 52 is about 1.92 and rounds to 2, so writing starts at 104.
        QTest::newRow("8 bytes of a partial record covered") << qint64(60) << qint64(52);
        QTest::newRow("4-byte gap after 48 bytes") << qint64(100) << qint64(104);
        // Exactly between two positions, the even record number wins, counting from 1. 78 bytes
        // are one and a half records, between records 2 and 3, so record 2 at offset 52 is taken;
        // 130 bytes lie between records 3 and 4, so record 4 at offset 156 is.
        QTest::newRow("half record, record 2") << qint64(78) << qint64(52);
        QTest::newRow("half record, record 4") << qint64(130) << qint64(156);
    }

    void appendPositions() {
        QFETCH(qint64, length);
        QFETCH(qint64, firstOffset);

        ScratchFolder folder;
        const QByteArray before = Pattern(length);
        // With length 0 no file is written at all, so the first row tests a missing log and not an
        // empty one.
        if (length > 0)
            folder.write("log.dat", before);
        QCOMPARE(TankFiles(folder.dataFolder()).save(WorkedExample()), std::nullopt);

        const QByteArray log = folder.read("log.dat").value();
        QCOMPARE(log.size(), firstOffset + 4 * LogRecordSize);
        // Whole records before the first new one stay as they were.
        const qint64 kept = std::min(length, firstOffset) / LogRecordSize * LogRecordSize;
        // For 130 bytes and a first offset of 156, 130 / 52 * 52 in whole numbers keeps 104 bytes.
        // For 60 and 52 it keeps 52, since the partial record after them is overwritten.
        QCOMPARE(log.left(kept), before.left(kept));
        // When writing starts past the old end, all the old bytes stay and the space between is
        // filled with 0xff. With 130 bytes that is 26 bytes, from 130 to 155.
        if (firstOffset > length) {
            QCOMPARE(log.mid(0, length), before);
            QCOMPARE(log.mid(length, firstOffset - length),
                     QByteArray(firstOffset - length, '\xff'));
        }
        for (int tank = 0; tank < TankCount; ++tank) {
            const logrecord record = RecordAt(log, firstOffset + tank * LogRecordSize);
            QCOMPARE(record.tankname, LogName(WorkedExample().tankname[tank]));
        }
    }

    // The old log is 92 bytes, nearest to 104, which leaves a gap of 12 bytes or three singles. A
    // single with all its bits set is not a number, so the incomplete record cannot pass for one
    // with real percentages.
    void gapSlotReadsAsNotANumber() {
        ScratchFolder folder;
        folder.write("log.dat", Pattern(LogRecordSize + 40));
        QCOMPARE(TankFiles(folder.dataFolder()).save(WorkedExample()), std::nullopt);
        // Bytes 92 to 103 complete the damaged second slot; its last three singles are gap.
        const logrecord slot = RecordAt(folder.read("log.dat").value(), LogRecordSize);
        QVERIFY(std::isnan(slot.beforepct));
        QVERIFY(std::isnan(slot.afterpct));
        QVERIFY(std::isnan(slot.deliveredpct));
    }

    // The three columns are the name as entered, as read back from previous.txt, and as the 20
    // bytes in the log. The log pads with spaces or cuts, while previous.txt keeps the full
    // length.
    void namesThroughBothFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QByteArray>("logged");

        // clang-format off
        QTest::newRow("commas")                                        << "A, B"                                << "A, B"                                << QByteArray("A, B                ");
        QTest::newRow("leading and trailing spaces")                   << "  Mid  "                             << "  Mid  "                             << QByteArray("  Mid               ");
        // The first 20 characters end with the space after Tank, so North is lost in the log only.
        QTest::newRow("25 characters")                                 << "Super Unleaded Tank North"           << "Super Unleaded Tank North"           << QByteArray("Super Unleaded Tank ");
        QTest::newRow("empty")                                         << ""                                    << ""                                    << QByteArray(20, ' ');
        // The log stores one byte per character, 0xe9 for the e acute and 0x80 for the euro sign
        // as in Windows-1252, so these six characters are followed by 14 spaces.
        QTest::newRow("e acute and euro")                              << QString::fromUtf8("Caf\u00e9 \u20ac") << QString::fromUtf8("Caf\u00e9 \u20ac") << QByteArray("Caf\xe9 \x80              ");
        // Names in previous.txt stand between double quotes, so one inside a name is saved as an
        // apostrophe. The log field has a fixed width and needs no such change.
        QTest::newRow("double quote: apostrophe in previous.txt only") << "8\" tank"                            << "8' tank"                             << QByteArray("8\" tank             ");
        // clang-format on
    }

    void namesThroughBothFiles() {
        QFETCH(QString, name);
        QFETCH(QString, loaded);
        QFETCH(QByteArray, logged);

        ScratchFolder folder;
        tankset saved;
        saved.tankname.fill(name.toStdString());
        QCOMPARE(TankFiles(folder.dataFolder()).save(saved), std::nullopt);

        tankset tanks;
        const LoadOutcome outcome = TankFiles(folder.dataFolder()).load(tanks);
        QVERIFY(!outcome.damaged);
        QCOMPARE(List(outcome.names), QStringList(4, loaded));
        QCOMPARE(Names(tanks), QStringList(4, loaded));
        const QByteArray log = folder.read("log.dat").value();
        // The name takes bytes 8 to 27 of each 52-byte record, so for tank 1 the comparison starts
        // at 60.
        for (int tank = 0; tank < TankCount; ++tank)
            QCOMPARE(log.mid(tank * LogRecordSize + 8, 20), logged);
    }

    // The log only grows: a second save from the same object adds 208 bytes after the first 208
    // and leaves those unchanged.
    void secondSaveAppendsFourMore() {
        ScratchFolder folder;
        TankFiles files(folder.dataFolder());
        QCOMPARE(files.save(WorkedExample()), std::nullopt);
        const QByteArray first = folder.read("log.dat").value();
        QCOMPARE(files.save(WorkedExample()), std::nullopt);
        const QByteArray log = folder.read("log.dat").value();
        QCOMPARE(log.size(), 8 * LogRecordSize);
        QCOMPARE(log.left(first.size()), first);
    }

    // The files of the working directory go by their bare names; only messages show a path.
    void currentFolderIsTheWorkingDirectory() {
        const DataFolder current = DataFolder::current();
        // The empty path is what makes file() return a bare name, and shownFile() has to add the
        // directory itself for messages.
        QCOMPARE(current.path, QString());
        QCOMPARE(current.file("previous.txt"), "previous.txt");
        QCOMPARE(current.shownFile("log.dat"), QDir::current().absoluteFilePath("log.dat"));
        const QDateTime now = QDateTime::currentDateTime();
        // Two separate readings of the time cannot be equal for certain, so under a minute of
        // difference is accepted; a clock with a fixed time would still fail.
        QVERIFY(qAbs(current.clock().secsTo(now)) < 60);
        QCOMPARE(current.clock().timeSpec(), Qt::LocalTime);
    }
};

// The tests need no window system, so the main function made here creates a QCoreApplication. The
// moc include after it is required because a class with Q_OBJECT is declared in this source file,
// and its meta-object code needs the full class before it.
QTEST_GUILESS_MAIN(TankFilesTest)
#include "tst_tankfiles.moc"
