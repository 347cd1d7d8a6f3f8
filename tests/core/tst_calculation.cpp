#include "core/calculation.h"
#include "core/entrycheck.h"
#include "tests/support/bits.h"

#include <QStringList>
#include <QTest>

#include <bit>
#include <cfloat>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// The enumerator's number is the index, so ColumnBox has to count from 0 in the order of this
// table. There is no range check: a value past the seventh name would read beyond the array.
QString BoxName(ColumnBox box) {
    static const char* const names[] = {"Text1", "Text2", "Text3", "Text4",
                                        "Text5", "Text6", "text7"};
    // The seventh name is spelled with a small t, and the expected rows below spell it the same
    // way; changing one alone fails every comparison of a result row.
    return names[static_cast<int>(box)];
}

// One line per change, so a failing comparison prints what the screen would have done.
QStringList Describe(const ScreenChanges& changes) {
    // The order of the changes is kept, so comparing two of these lists also checks which box is
    // written first. The colour is plain hexadecimal without padding, for example "text7 colour
    // 0x80ffff".
    QStringList lines;
    for (const ScreenChange& change : changes) {
        if (change.kind == ScreenChange::Kind::Text)
            lines << BoxName(change.box) + " \"" + QString::fromStdString(change.text) + "\"";
        else
            lines << BoxName(change.box) + " colour 0x" + QString::number(change.color, 16);
    }
    return lines;
}

// The four changes that end a calculation, in the order they must come: refills, percentage after
// delivery, label text, label colour. The spaces inside "  YES" and "  NO " are part of the
// expected text. `label` picks text and colour together, so a mismatched pair can never be
// expected by mistake.
QStringList ResultRows(const QString& refillsRow, const QString& afterRow, bool label) {
    return {"Text6 \"" + refillsRow + "\"", "Text5 \"" + afterRow + "\"",
            label ? QString("text7 \"  YES\"") : QString("text7 \"  NO \""),
            label ? QString("text7 colour 0x80ffff") : QString("text7 colour 0x80ff80")};
}

// A column whose record already holds values, so "unchanged" can be told from "reset".
tankset FilledTanks() {
    // Each numeric field gets a different value, so a result written to the wrong field shows as
    // well. None is 0, since 0 is what a reset leaves behind. All are exact as singles, which
    // keeps the comparison by bits free of rounding.
    tankset tanks;
    for (int i = 0; i < TankCount; ++i) {
        tanks.tankname[i] = "old name";
        tanks.refills[i] = 3;
        tanks.gallonsdelivered[i] = 70;
        tanks.gallonsremaining[i] = 60;
        tanks.beforepct[i] = 2;
        tanks.afterpct[i] = 1.5f;
        tanks.deliveredpct[i] = 1;
    }
    return tanks;
}

// The values go through Bits because QCOMPARE accepts floats that are merely close, while these
// tests are about the last bit. A failing QCOMPARE returns from this helper only: the failure is
// recorded, but the calling test runs on.
void CompareTanks(const tankset& actual, const tankset& expected) {
    for (int i = 0; i < TankCount; ++i) {
        QCOMPARE(actual.tankname[i], expected.tankname[i]);
        QCOMPARE(Bits(actual.refills[i]), Bits(expected.refills[i]));
        QCOMPARE(Bits(actual.gallonsdelivered[i]), Bits(expected.gallonsdelivered[i]));
        QCOMPARE(Bits(actual.gallonsremaining[i]), Bits(expected.gallonsremaining[i]));
        QCOMPARE(Bits(actual.beforepct[i]), Bits(expected.beforepct[i]));
        QCOMPARE(Bits(actual.afterpct[i]), Bits(expected.afterpct[i]));
        QCOMPARE(Bits(actual.deliveredpct[i]), Bits(expected.deliveredpct[i]));
    }
}

// Writes the text changes into the boxes as the screen does.
void Apply(const ScreenChanges& changes, ColumnTexts& column) {
    // Colours and the result boxes Text5 to text7 are passed over, as the calculation takes none
    // of them as input. What matters here are the texts it writes back into its own inputs, such
    // as a percentage capped to "15".
    for (const ScreenChange& change : changes) {
        if (change.kind != ScreenChange::Kind::Text)
            continue;
        if (change.box == ColumnBox::Text1)
            column.Text1 = change.text;
        if (change.box == ColumnBox::Text2)
            column.Text2 = change.text;
        if (change.box == ColumnBox::Text3)
            column.Text3 = change.text;
        if (change.box == ColumnBox::Text4)
            column.Text4 = change.text;
    }
}

// 10^39, beyond the largest single of about 3.4 * 10^38 but well within a double, so the number
// can be read and still not be stored.
const QString TooLargeForSingle = "1" + QString(39, '0');
const QString LargestSingle = "340282346638528859811704183484516925440";
// Fits a single, but two of them add up to 6 * 10^38, which does not. With 6 percent in the tank
// and none delivered, the right answer is 3.00.
const QString NearlyLargest = "3" + QString(38, '0');
// Fits a single, and so does the sum of two, but 10^38 gallons times 15 percent is 1.5 * 10^39,
// which does not. This overflows the product where NearlyLargest already overflows the sum.
const QString TenToThe38 = "1" + QString(38, '0');

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name ending in
// _data, calling it once per row. Renaming one of a pair without the other leaves the test without
// its rows.
class TestCalculation : public QObject {
    Q_OBJECT

  private slots:
    void calculateTank_data();
    void calculateTank();
    void noDelivery_data();
    void noDelivery();
    void beyondSingleRange_data();
    void beyondSingleRange();
    void skipRule_data();
    void skipRule();
    void calculateTwiceGivesSameState();
    void thresholdTestsAgree_data();
    void thresholdTestsAgree();
};

// Rows for one delivery into one tank. The texts are what a user types; the floats are the record
// expected afterwards, and `changes` is the whole list of screen changes, caps included.
void TestCalculation::calculateTank_data() {
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QString>("line3");
    QTest::addColumn<QString>("line4");
    QTest::addColumn<QString>("line5");
    QTest::addColumn<float>("gallonsremaining");
    QTest::addColumn<float>("deliveredpct");
    QTest::addColumn<float>("beforepct");
    QTest::addColumn<float>("afterpct");
    QTest::addColumn<float>("refills");
    QTest::addColumn<QStringList>("changes");

    const float substitute = 0.00001f;
    // Bit pattern 1 is the smallest positive single, about 1.4 * 10^-45. The text below is that
    // number written out: 44 zeros after the point, then 14.
    const float subnormal = std::bit_cast<float>(1u);
    const QString subnormalText = "0." + QString(44, '0') + "14";
    // Fused a*b + c*d, or the whole step in doubles, gives 0x4063aa6d or 0x4063aa6e.
    const float eachStepRounded = std::bit_cast<float>(0x4063aa6fu);
    // A cap is a change to the input box itself and comes before the result rows. The calculation
    // goes on with the capped number: 900 gallons at 1 percent and 100 at 20 give (900 * 1 + 100 *
    // 15) / 1000 = 2.4.
    const QStringList line4Capped{"Text3 \"15\""};
    const QStringList line5Capped{"Text4 \"15\""};
    const struct {
        const char* name;
        QString line2, line3, line4, line5;
        // A percentage after delivery below 0.6 is expected as exactly 0 in the record, not as the
        // small number computed. The stored refills may also differ from the screen: rows with
        // MTBE in the delivered fuel show "Incalculable" while the record still holds the number.
        float gallonsremaining, deliveredpct, beforepct, afterpct, refills;
        // A ratio of 1 has logarithm 0, so no quotient can be formed. The rows with 16777216 reach
        // it because singles of that size are 2 apart: adding 1 gallon rounds back to 16777216.
        // Above the threshold the old estimate of 3 then stays.
        QStringList changes;
    } rows[] = {
        // Records start with refills 3, so a kept estimate shows.
        // clang-format off
        {"worked example 800 200 0 5",                               "800",         "200",         "0",   "5",    800.0f,      0.0f,  5.0f,       4.0f,            9.0f,  ResultRows(" 9", "4.00", true)},
        {"MTBE-free delivery, one refill",                           "100",         "900",         "0",   "11",   100.0f,      0.0f,  11.0f,      1.1f,            1.0f,  ResultRows(" 1", "1.10", true)},
        {"delivered fuel at exactly 15 is not capped",               "900",         "100",         "15",  "1",    900.0f,      15.0f, 1.0f,       2.4f,            4.0f,  ResultRows("Incalculable", "2.40", true)},
        {"delivered fuel above 15 capped, Line 4 first",             "900",         "100",         "20",  "1",    900.0f,      15.0f, 1.0f,       2.4f,            4.0f,  line4Capped + ResultRows("Incalculable", "2.40", true)},
        {"tank above 15 capped, Line 5 first",                       "50",          "950",         "0",   "20",   50.0f,       0.0f,  15.0f,      0.75f,           1.0f,  line5Capped + ResultRows(" 1", "0.75", true)},
        {"both capped, Line 4 before Line 5",                        "50",          "950",         "16",  "20",   50.0f,       15.0f, 15.0f,      15.0f,           1.0f,  line4Capped + line5Capped + ResultRows("Incalculable", "15.00", true)},
        {"tank at exactly 15 is not capped",                         "100",         "300",         "0",   "15",   100.0f,      0.0f,  15.0f,      3.75f,           2.0f,  ResultRows(" 2", "3.75", true)},
        {"after delivery at the single nearest 0.6 needs the label", "100",         "100",         "0",   "1.2",  100.0f,      0.0f,  1.2f,       0.6f,            1.0f,  ResultRows(" 1", "0.60", true)},
        {"after delivery just below 0.6",                            "100",         "100",         "0",   "1.19", 100.0f,      0.0f,  1.19f,      0.0f,            0.0f,  ResultRows(" 0", "less than 0.6", false)},
        {"MTBE fuel ending at the single nearest 0.6",               "100",         "100",         "0.6", "0.6",  100.0f,      0.6f,  0.6f,       0.6f,            0.0f,  ResultRows("Incalculable", "0.60", true)},
        {"diluted below the threshold",                              "100",         "900",         "0",   "5",    100.0f,      0.0f,  5.0f,       0.0f,            0.0f,  ResultRows(" 0", "less than 0.6", false)},
        {"empty tank gets the zero substitute",                      "0",           "500",         "0",   "11",   substitute,  0.0f,  11.0f,      0.0f,            0.0f,  ResultRows(" 0", "less than 0.6", false)},
        {"MTBE-free tank gets the zero substitute",                  "200",         "800",         "0",   "0",    200.0f,      0.0f,  substitute, 0.0f,            0.0f,  ResultRows(" 0", "less than 0.6", false)},
        {"MTBE fuel into a clean tank stores a negative estimate",   "200",         "800",         "3",   "0",    200.0f,      3.0f,  substitute, 2.400002f,       -7.0f, ResultRows("Incalculable", "2.40", true)},
        {"several periods read up to the second",                    "1.2.3",       "100",         "0",   "11",   1.2f,        0.0f,  11.0f,      0.0f,            0.0f,  ResultRows(" 0", "less than 0.6", false)},
        {"each product and sum rounded to a single",                 "100",         "113",         "2.9", "4.3",  100.0f,      2.9f,  4.3f,       eachStepRounded, 2.0f,  ResultRows("Incalculable", "3.56", true)},
        // Quotients within a hair of a whole number: each floors the other way when ln 0.6 is
        // taken of the single 0.6, when the ratio is a double, or when the logs are singles.
        {"ln 0.6 of the double 0.6",                                 "1",           "4",           "0",   "3",    1.0f,        0.0f,  3.0f,       0.6f,            1.0f,  ResultRows(" 1", "0.60", true)},
        {"dilution ratio rounded to a single",                       "1",           "24",          "0",   "15",   1.0f,        0.0f,  15.0f,      0.6f,            0.0f,  ResultRows(" 0", "0.60", true)},
        {"logarithms in double precision",                           "2",           "3",           "0",   "1.5",  2.0f,        0.0f,  1.5f,       0.6f,            1.0f,  ResultRows(" 1", "0.60", true)},
        {"single sum overflows, computed in double",                 NearlyLargest, NearlyLargest, "0",   "6",    3e38f,       0.0f,  6.0f,       3.0f,            3.0f,  ResultRows(" 3", "3.00", true)},
        {"single product overflows, computed in double",             TenToThe38,    TenToThe38,    "0",   "15",   1e38f,       0.0f,  15.0f,      7.5f,            4.0f,  ResultRows(" 4", "7.50", true)},
        {"ratio of 1 above the threshold keeps the estimate",        "16777216",    "1",           "0",   "5",    16777216.0f, 0.0f,  5.0f,       5.0f,            3.0f,  ResultRows("Incalculable", "5.00", true)},
        {"ratio of 1 below the threshold clears the estimate",       "16777216",    "1",           "0",   "0.5",  16777216.0f, 0.0f,  0.5f,       0.0f,            0.0f,  ResultRows(" 0", "less than 0.6", false)},
        // The ratio underflows to 0, so the quotient is -0: stored as +0.
        {"estimate of negative zero stored as zero",                 subnormalText, NearlyLargest, "5",   "0.5",  subnormal,   5.0f,  0.5f,       5.0f,            0.0f,  ResultRows("Incalculable", "5.00", true)},
        // clang-format on
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.line2 << row.line3 << row.line4 << row.line5
                                << row.gallonsremaining << row.deliveredpct << row.beforepct
                                << row.afterpct << row.refills << row.changes;
}

// The names and types fetched here must match the columns added in calculateTank_data, or the test
// aborts at run time.
void TestCalculation::calculateTank() {
    QFETCH(QString, line2);
    QFETCH(QString, line3);
    QFETCH(QString, line4);
    QFETCH(QString, line5);
    QFETCH(float, gallonsremaining);
    QFETCH(float, deliveredpct);
    QFETCH(float, beforepct);
    QFETCH(float, afterpct);
    QFETCH(float, refills);
    QFETCH(QStringList, changes);

    // Column 2 is used rather than 0, so an index that is ignored somewhere would show. TankRecord
    // gives access to that column of `tanks` itself, which is why the results are read from
    // `tanks` after the call.
    tankset tanks = FilledTanks();
    const ScreenChanges actual =
        CalculateTank(line2.toStdString(), line3.toStdString(), line4.toStdString(),
                      line5.toStdString(), TankRecord(tanks, 2));

    QCOMPARE(Describe(actual), changes);
    QCOMPARE(Bits(tanks.gallonsremaining[2]), Bits(gallonsremaining));
    QCOMPARE(Bits(tanks.deliveredpct[2]), Bits(deliveredpct));
    QCOMPARE(Bits(tanks.beforepct[2]), Bits(beforepct));
    QCOMPARE(Bits(tanks.afterpct[2]), Bits(afterpct));
    QCOMPARE(Bits(tanks.refills[2]), Bits(refills));
    // CalculateTank leaves the name alone; it is Calculate that stores names, as the tests further
    // down check.
    QCOMPARE(tanks.tankname[2], std::string("old name"));
}

// Texts that count as no delivery: nothing typed, forms of zero, and a negative number. The
// negative one is still recorded as typed, -5, so the test for a delivery has to be "above zero"
// and not "other than zero".
void TestCalculation::noDelivery_data() {
    QTest::addColumn<QString>("line3");
    QTest::addColumn<float>("gallonsdelivered");

    QTest::newRow("empty") << "" << 0.0f;
    QTest::newRow("one space") << " " << 0.0f;
    QTest::newRow("zero") << "0" << 0.0f;
    QTest::newRow("zero with a point") << "0.0" << 0.0f;
    QTest::newRow("lone period") << "." << 0.0f;
    QTest::newRow("negative") << "-5" << -5.0f;
}

// Without a delivery the tank takes Line 5 as it stands (even above 15), keeps its
// estimate, and its result rows stay as they were.
void TestCalculation::noDelivery() {
    QFETCH(QString, line3);
    QFETCH(float, gallonsdelivered);

    tankset tanks = FilledTanks();
    const ScreenChanges changes =
        CalculateTank("0", line3.toStdString(), "20", "20", TankRecord(tanks, 1));

    QVERIFY(changes.empty());
    QCOMPARE(Bits(tanks.gallonsdelivered[1]), Bits(gallonsdelivered));
    // A plain 0: the substitute 0.00001 belongs to the calculation of a delivery and must not
    // reach the record here.
    QCOMPARE(Bits(tanks.gallonsremaining[1]), Bits(0.0f));
    QCOMPARE(Bits(tanks.deliveredpct[1]), Bits(20.0f));
    QCOMPARE(Bits(tanks.beforepct[1]), Bits(20.0f));
    QCOMPARE(Bits(tanks.afterpct[1]), Bits(20.0f));
    // The 3 that FilledTanks put there, so the estimate of an earlier delivery survives.
    QCOMPARE(Bits(tanks.refills[1]), Bits(3.0f));
}

void TestCalculation::beyondSingleRange_data() {
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QString>("line3");
    QTest::addColumn<QString>("line4");
    QTest::addColumn<QString>("line5");
    QTest::addColumn<QStringList>("changes");

    // clang-format off
    QTest::newRow("Line 2 too large")                                       << TooLargeForSingle << "100"             << "0"               << "5"               << QStringList{"Text1 \"enter value\""};
    QTest::newRow("Line 3 too large")                                       << "100"             << TooLargeForSingle << "0"               << "5"               << QStringList{"Text2 \"enter value\""};
    QTest::newRow("Line 4 too large")                                       << "100"             << "100"             << TooLargeForSingle << "5"               << QStringList{"Text3 \"enter value\""};
    QTest::newRow("Line 5 too large")                                       << "100"             << "100"             << "0"               << TooLargeForSingle << QStringList{"Text4 \"enter value\""};
    // 400 nines exceed even a double, whose largest value is about 1.8 * 10^308, so reading the
    // text must cope with overflow as well.
    QTest::newRow("too large for a double as well")                         << "100"             << QString(400, '9') << "0"               << "5"               << QStringList{"Text2 \"enter value\""};
    // -100 remaining and 100 delivered would give a total of 0, and the percentage after delivery
    // is divided by that total.
    QTest::newRow("negative gallons remaining, which would empty the tank") << "-100"            << "100"             << "5"               << "5"               << QStringList{"Text1 \"enter value\""};
    QTest::newRow("negative delivered percentage")                          << "100"             << "100"             << "-5"              << "5"               << QStringList{"Text3 \"enter value\""};
    // Checking does not stop at the first bad box: both get the marker in one pass.
    QTest::newRow("two boxes too large, in box order")                      << TooLargeForSingle << "100"             << "0"               << TooLargeForSingle << QStringList{"Text1 \"enter value\"", "Text4 \"enter value\""};
    // clang-format on
}

// A number that is infinite as a single, or negative (only a text that skipped the entry
// check can be), is rejected at Calculate like a failed entry: the box gets the marker and
// nothing but the name of the tank changes.
void TestCalculation::beyondSingleRange() {
    QFETCH(QString, line2);
    QFETCH(QString, line3);
    QFETCH(QString, line4);
    QFETCH(QString, line5);
    QFETCH(QStringList, changes);

    // The first three columns stay empty, which makes them columns without a delivery; the refused
    // one comes last.
    std::array<ColumnTexts, TankCount> columns{};
    columns[3] = {"North", line2.toStdString(), line3.toStdString(), line4.toStdString(),
                  line5.toStdString()};
    tankset tanks = FilledTanks();
    const auto actual = Calculate(columns, tanks);

    QCOMPARE(Describe(actual[3]), changes);
    tankset expected = FilledTanks();
    expected.tankname = {"", "", "", "North"};
    // Empty texts read as 0, so these three records take zeros everywhere except in the refills,
    // which keep their 3 as after any column without a delivery. Column 3 keeps all its old
    // numbers and gains only its name.
    for (int i = 0; i < 3; ++i) {
        expected.gallonsremaining[i] = expected.gallonsdelivered[i] = 0;
        expected.deliveredpct[i] = expected.beforepct[i] = expected.afterpct[i] = 0;
    }
    CompareTanks(tanks, expected);
}

// Tries the marker and two near misses in each of the four input boxes. `box` counts from 0 for
// Text1, hence the + 2 to name the line.
void TestCalculation::skipRule_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("skipped");

    for (int box = 0; box < 4; ++box) {
        const QString line = QString("Line %1 ").arg(box + 2);
        // clang-format off
        QTest::newRow(qPrintable(line + "marker"))                       << box << "enter value"  << true;
        QTest::newRow(qPrintable(line + "marker with a trailing space")) << box << "enter value " << false;
        QTest::newRow(qPrintable(line + "marker in other case"))         << box << "Enter value"  << false;
        // clang-format on
    }
}

// Only the exact marker skips a column; the columns beside it are calculated as usual.
void TestCalculation::skipRule() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(bool, skipped);

    std::array<ColumnTexts, TankCount> columns{};
    for (int i = 0; i < TankCount; ++i)
        columns[i] = {"Tank " + std::to_string(i), "800", "200", "0", "5"};
    // Lets the row choose the box by number. The pointers lead into `columns`, so the text has to
    // be placed before Calculate is called.
    std::string* boxes[] = {&columns[1].Text1, &columns[1].Text2, &columns[1].Text3,
                            &columns[1].Text4};
    *boxes[box] = text.toStdString();

    tankset tanks = FilledTanks();
    const auto changes = Calculate(columns, tanks);

    // Names are stored for every column, the skipped one included.
    for (int i = 0; i < TankCount; ++i)
        QCOMPARE(tanks.tankname[i], "Tank " + std::to_string(i));
    // The neighbours must show the worked example in full, with 9 replacing the old estimate of 3,
    // so skipping column 1 neither ends the loop nor shifts the results.
    for (int i : {0, 2, 3}) {
        QCOMPARE(Describe(changes[i]), ResultRows(" 9", "4.00", true));
        QCOMPARE(Bits(tanks.refills[i]), Bits(9.0f));
    }
    if (skipped) {
        QVERIFY(changes[1].empty());
        // A fresh copy of the starting values serves as the reference. The fields are compared one
        // by one rather than with CompareTanks, because the name did change.
        tankset expected = FilledTanks();
        QCOMPARE(Bits(tanks.refills[1]), Bits(expected.refills[1]));
        QCOMPARE(Bits(tanks.gallonsdelivered[1]), Bits(expected.gallonsdelivered[1]));
        QCOMPARE(Bits(tanks.gallonsremaining[1]), Bits(expected.gallonsremaining[1]));
        QCOMPARE(Bits(tanks.beforepct[1]), Bits(expected.beforepct[1]));
        QCOMPARE(Bits(tanks.afterpct[1]), Bits(expected.afterpct[1]));
        QCOMPARE(Bits(tanks.deliveredpct[1]), Bits(expected.deliveredpct[1]));
    } else {
        // Read and calculated: Line 4 holds "0" (or a text that reads as 0), the record 1.
        QCOMPARE(Bits(tanks.deliveredpct[1]), Bits(0.0f));
    }
}

void TestCalculation::calculateTwiceGivesSameState() {
    std::array<ColumnTexts, TankCount> columns = {{
        {"Regular", "800", "200", "20", "5"},
        {"Premium", "50", "950", "0", "20"},
        {"Mid-grade", "100", "0", "5", "30"},
        {"Diesel", "100", "enter value", "0", "5"},
    }};
    tankset tanks = FilledTanks();
    const auto first = Calculate(columns, tanks);
    // Without this step the second run would start from 20 again and merely repeat the first, caps
    // included.
    for (int i = 0; i < TankCount; ++i)
        Apply(first[i], columns[i]);
    const tankset afterFirst = tanks;

    const auto second = Calculate(columns, tanks);

    CompareTanks(tanks, afterFirst);
    QCOMPARE(columns[0].Text3, std::string("15"));
    QCOMPARE(columns[1].Text4, std::string("15"));
    // 800 gallons at 5 percent and 200 at the capped 15 give 7000 / 1000 = 7.00. No cap row comes
    // before it, since the box now holds 15 and only more than 15 is capped.
    QCOMPARE(Describe(second[0]), ResultRows("Incalculable", "7.00", true));
    QCOMPARE(Describe(second[1]), ResultRows(" 1", "0.75", true));
    QVERIFY(second[2].empty());
    QVERIFY(second[3].empty());
    // The first run's list begins with its cap; mid(1) drops that one row, and the rest must be
    // repeated unchanged.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(Describe(second[i]), Describe(first[i]).mid(1));
}

// Singles near 1.2 lie about 0.00000012 apart, so these texts land on the single nearest 1.2 and
// its closest neighbours on both sides, where a comparison in another precision would tip over.
void TestCalculation::thresholdTestsAgree_data() {
    QTest::addColumn<QString>("line5");

    // Around 1.2, where 100 + 100 gallons halve the percentage to the threshold.
    for (const char* text : {"1.1999998", "1.1999999", "1.2", "1.2000001", "1.2000002"})
        QTest::newRow(text) << text;
}

void TestCalculation::thresholdTestsAgree() {
    QFETCH(QString, line5);

    tankset tanks;
    const QStringList rows =
        Describe(CalculateTank("100", "100", "0", line5.toStdString(), TankRecord(tanks, 0)));
    // The label text serves as the reference for the other three signs of the same decision: the
    // wording in Text5, the colour, and the 0 in the record. Were one of them decided from a
    // differently rounded number, a tank at the threshold could show "YES" beside "less than 0.6".
    const bool label = rows.contains("text7 \"  YES\"");
    QCOMPARE(rows.contains("Text5 \"less than 0.6\""), !label);
    QCOMPARE(rows.contains("text7 colour 0x80ffff"), label);
    QCOMPARE(tanks.afterpct[0] == 0, !label);
}

// Nothing here needs an event loop or a window, so the generated main makes no application object.
QTEST_APPLESS_MAIN(TestCalculation)
#include "tst_calculation.moc"
