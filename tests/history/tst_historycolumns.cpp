/*
 * Checks the text that CellText gives for a history row, column by column. Each test builds a
 * HistoryRow in memory, sets just the record or slot fields its columns depend on, and compares
 * the returned string with an expected one, so no log file is read. Apart from the clock-change
 * test, inputs and expected texts come from a table filled by the function of the same name ending
 * in _data. The clock-change test alone alters process-wide state, the TZ variable and the default
 * locale, so its order of steps matters to the tests run after it.
 */
#include "history/historycolumns.h"

#include <QLocale>
#include <QTest>

#include <ctime>
#include <limits>

using namespace mtbe;

namespace {

// Puts one value into three fields so that a single table row can check several columns. It leaves
// deliveredpct alone: numberCells expects the Refills cell to show a number, and a delivered
// percentage other than zero would turn that cell into "Incalculable".
HistoryRow RowWith(float value) {
    HistoryRow row;
    row.slot.record.refills = value;
    row.slot.record.gallonsremaining = value;
    row.slot.record.beforepct = value;
    return row;
}

// A record's name field: the bytes, space-filled to 20 as the calculator writes them.
QByteArray Field(const QByteArray& bytes) {
    // leftJustified pads but does not cut by default, so bytes longer than LogNameWidth would come
    // back at their full length. "Regular 1" has 9 bytes and gets 11 spaces.
    return bytes.leftJustified(LogNameWidth, ' ');
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it runs before its namesake, which is then called once for each newRow.
class HistoryColumnsTest : public QObject {
    Q_OBJECT

  private slots:
    void numberCells_data();
    void numberCells();
    void shownAsOnTheScreen_data();
    void shownAsOnTheScreen();
    void savedCells_data();
    void savedCells();
    void savedInAnHourLocalTimeSkips();
    void tankNames_data();
    void tankNames();
    void checkCells_data();
    void checkCells();
};

// The cells show numbers as the calculator's own conversions write them, also for the
// negative and damaged values that a hand-edited or torn record can hold.
void HistoryColumnsTest::numberCells_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("plain");   // gallons and the refill estimate
    QTest::addColumn<QString>("percent"); // a percentage

    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // clang-format off
    QTest::newRow("zero")                        << 0.0f      << "0"       << "0.00";
    QTest::newRow("whole number")                << 800.0f    << "800"     << "800.00";
    // 0.625 is 5/8, which a float holds exactly, so this is a true tie at two decimals. Rounding
    // half to even would give 0.62 instead.
    QTest::newRow("half rounded away from zero") << 0.625f    << "0.625"   << "0.63";
    QTest::newRow("negative estimate")           << -7.0f     << "-7"      << "-7.00";
    // The sign has to go once the digits round to zero: "-0.00" would fail here, while the plain
    // form still shows -0.001.
    QTest::newRow("small negative rounds to 0")  << -0.001f   << "-0.001"  << "0.00";
    QTest::newRow("negative zero")               << -0.0f     << "0"       << "0.00";
    QTest::newRow("not a number")                << std::numeric_limits<float>::quiet_NaN() << "" << "";
    QTest::newRow("infinity")                    << Infinity  << ""        << "";
    QTest::newRow("minus infinity")              << -Infinity << ""        << "";
    // clang-format on
}

void HistoryColumnsTest::numberCells() {
    // QFETCH finds a column by the variable's name and needs the same type as in addColumn; a
    // mismatch stops the test at run time, not at compile time.
    QFETCH(float, value);
    QFETCH(QString, plain);
    QFETCH(QString, percent);

    const HistoryRow row = RowWith(value);
    QCOMPARE(CellText(row, HistoryColumn::Refills, DateForm::Iso), plain);
    QCOMPARE(CellText(row, HistoryColumn::GallonsRemaining, DateForm::Iso), plain);
    QCOMPARE(CellText(row, HistoryColumn::BeforePct, DateForm::Iso), percent);
    QCOMPARE(CellText(row, HistoryColumn::StoredRefills, DateForm::Iso), plain);
}

// The refill and after-delivery cells read as the calculation screen showed them; the CSV's
// stored columns keep the numbers.
void HistoryColumnsTest::shownAsOnTheScreen_data() {
    QTest::addColumn<float>("deliveredpct");
    QTest::addColumn<float>("refills");
    QTest::addColumn<float>("afterpct");
    QTest::addColumn<QString>("refillCell");
    QTest::addColumn<QString>("afterCell");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("storedRefills");
    QTest::addColumn<QString>("storedAfter");

    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    QTest::newRow("MTBE-free fuel, label required")         << 0.0f  << 9.0f  << 4.0f        << "9"            << "4.00"          << "YES" << "9"  << "4";
    QTest::newRow("fuel with MTBE: a negative estimate")    << 3.0f  << -7.0f << 2.400002f   << "Incalculable" << "2.40"          << "YES" << "-7" << "2.400002";
    QTest::newRow("below the threshold, saved as 0")        << 0.0f  << 0.0f  << 0.0f        << "0"            << "less than 0.6" << "NO"  << "0"  << "0";
    // 0.59999 would read "0.60" at two decimals, so the threshold must be tested on the value
    // itself, before rounding.
    QTest::newRow("just below the threshold")               << 0.0f  << 0.0f  << 0.59999f    << "0"            << "less than 0.6" << "NO"  << "0"  << "0.59999";
    // The float nearest to 0.6 is about 0.60000002, slightly above the decimal 0.6, so it is not
    // below the limit whether compared as float or as double.
    QTest::newRow("the single nearest 0.6 is not below it") << 0.6f  << 0.0f  << 0.6f        << "Incalculable" << "0.60"          << "YES" << "0"  << "0.6";
    // The two texts are independent: the refill cell follows deliveredpct, the after-delivery cell
    // follows afterpct.
    QTest::newRow("both screen texts at once")              << 15.0f << 4.0f  << 0.0f        << "Incalculable" << "less than 0.6" << "NO"  << "4"  << "0";
    QTest::newRow("negative zero delivered is none")        << -0.0f << 1.0f  << 1.0f        << "1"            << "1.00"          << "YES" << "1"  << "1";
    // NaN compares unequal to zero, so a bare "not zero" test would show "Incalculable"; the
    // expected cell is empty although the estimate of 3 is finite.
    QTest::newRow("delivered % not a number")               << NaN   << 3.0f  << 1.5f        << ""             << "1.50"          << "YES" << "3"  << "1.5";
    // Comparisons with NaN are false, so neither YES nor NO can be derived and the label stays
    // empty.
    QTest::newRow("after % not a number")                   << 0.0f  << 1.0f  << NaN         << "1"            << ""              << ""    << "1"  << "";
    // clang-format on
}

void HistoryColumnsTest::shownAsOnTheScreen() {
    QFETCH(float, deliveredpct);
    QFETCH(float, refills);
    QFETCH(float, afterpct);
    QFETCH(QString, refillCell);
    QFETCH(QString, afterCell);
    QFETCH(QString, label);
    QFETCH(QString, storedRefills);
    QFETCH(QString, storedAfter);

    HistoryRow row;
    row.slot.record.deliveredpct = deliveredpct;
    row.slot.record.refills = refills;
    row.slot.record.afterpct = afterpct;
    QCOMPARE(CellText(row, HistoryColumn::Refills, DateForm::Iso), refillCell);
    QCOMPARE(CellText(row, HistoryColumn::AfterPct, DateForm::Iso), afterCell);
    QCOMPARE(CellText(row, HistoryColumn::Label, DateForm::Iso), label);
    QCOMPARE(CellText(row, HistoryColumn::StoredRefills, DateForm::Iso), storedRefills);
    QCOMPARE(CellText(row, HistoryColumn::StoredAfterPct, DateForm::Iso), storedAfter);
}

// Save dates as the calculator writes them: days since 1899-12-30, time of day as fraction.
void HistoryColumnsTest::savedCells_data() {
    QTest::addColumn<double>("savedat");
    QTest::addColumn<QString>("iso");

    const double day = 45355; // 2024-03-04
    const double millisecond = 1.0 / MillisecondsPerDay;
    // clang-format off
    QTest::newRow("midnight")                                   << day                              << "2024-03-04T00:00:00";
    QTest::newRow("noon")                                       << day + 0.5                        << "2024-03-04T12:00:00";
    // Near 45355 a double moves in steps of about 0.6 microseconds, so this sum can fall just
    // short of the second. Cutting off instead of rounding to the millisecond could then show
    // 23:59:58.
    QTest::newRow("the last whole second of the day")           << day + 1 - 1000 * millisecond     << "2024-03-04T23:59:59";
    // 0.4 ms before midnight rounds to 86,400,000 ms, which is no valid time of day, so the carry
    // has to move the date on.
    QTest::newRow("a fraction that rounds to 24:00 is the next midnight") << day + 1 - 0.4 * millisecond << "2024-03-05T00:00:00";
    // Day 45291 is 2023-12-31, so here the carry passes through day, month and year.
    QTest::newRow("the same at the end of a year")              << 45291 + 1 - 0.4 * millisecond    << "2024-01-01T00:00:00";
    // clang-format on
}

// A log written under other clock-change rules can hold a time that local time here skips:
// it shows as the save counted it, never as an empty cell.
void HistoryColumnsTest::savedInAnHourLocalTimeSkips() {
#ifdef Q_OS_WIN
    QSKIP("TZ rules of this form are read on POSIX systems only");
#else
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); // 02:00 to 03:00 on 31 March 2024 is skipped
    // The C library keeps the zone rules it has already read; tzset makes it read TZ again.
    tzset();
    // The regional form follows the default locale, so it is fixed here to keep the expected text
    // the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    HistoryRow row;
    row.slot.record.savedat = 45382 + 2.5 / 24; // 2024-03-31 02:30
    const QString iso = CellText(row, HistoryColumn::Saved, DateForm::Iso);
    const QString regional = CellText(row, HistoryColumn::Saved, DateForm::Regional);
    qputenv("TZ", zone);
    tzset();
    QLocale::setDefault(QLocale::system());
    // Compared only after the zone and locale have been set again: a failing QCOMPARE returns at
    // once and would otherwise leave this test's settings in force for the tests that follow.
    QCOMPARE(iso, QStringLiteral("2024-03-31T02:30:00"));
    QCOMPARE(regional, QStringLiteral("3/31/24 2:30 AM"));
#endif
}

void HistoryColumnsTest::savedCells() {
    QFETCH(double, savedat);
    QFETCH(QString, iso);

    HistoryRow row;
    row.slot.record.savedat = savedat;
    QCOMPARE(CellText(row, HistoryColumn::Saved, DateForm::Iso), iso);
}

// Names from a damaged or hand-made file can hold control characters; none reaches a cell
// or a CSV field raw.
void HistoryColumnsTest::tankNames_data() {
    QTest::addColumn<QByteArray>("bytes"); // the record's 20 name bytes, Windows-1252
    QTest::addColumn<QString>("shown");

    // clang-format off
    QTest::newRow("plain, trailing spaces removed") << Field("Regular 1")              << "Regular 1";
    QTest::newRow("escape")                         << Field("Tank\x1B[31m red")       << "Tank\\x1B[31m red";
    // The literal is split because a hex escape takes in every hex digit after it: the B and e of
    // "Bell" would become part of \x07.
    QTest::newRow("bell and tab")                   << Field("\x07" "Bell\tTab")        << "\\x07Bell\\x09Tab";
    // The length of 5 is given because a QByteArray made from a bare literal ends at the first
    // nul. Trailing nuls are shown, unlike trailing spaces.
    QTest::newRow("nul bytes")                      << Field(QByteArray("A\0B\0\0", 5)) << "A\\x00B\\x00\\x00";
    QTest::newRow("delete")                         << Field("Del\x7F")                << "Del\\x7F";
    QTest::newRow("an undefined Windows-1252 byte") << Field("Tank \x81")              << "Tank \\x81";
    QTest::newRow("euro sign and accents kept")     << Field("Caf\xE9 \x80")           << "Caf\u00E9 \u20AC";
    // clang-format on
}

void HistoryColumnsTest::tankNames() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);

    HistoryRow row;
    // toStdString copies by length, so embedded nul bytes reach the record.
    row.slot.record.tankname = bytes.toStdString();
    QCOMPARE(CellText(row, HistoryColumn::Tank, DateForm::Iso), shown);
}

void HistoryColumnsTest::checkCells_data() {
    QTest::addColumn<bool>("datePlausible");
    QTest::addColumn<bool>("numbersFinite");
    QTest::addColumn<int>("recordsInSave");
    QTest::addColumn<QString>("check");

    // clang-format off
    QTest::newRow("a record of a whole save")     << true  << true  << 4 << "";
    QTest::newRow("a save cut short")             << true  << true  << 3 << "incomplete save: 3 of 4 records";
    // Both findings are reported, numbers first, joined by "; ".
    QTest::newRow("damaged numbers, cut short")   << true  << false << 1 << "numbers not finite; incomplete save: 1 of 4 records";
    // With an implausible date the count of 1 is not reported as an incomplete save.
    QTest::newRow("undated: a save of its own")   << false << true  << 1 << "date not plausible";
    // clang-format on
}

void HistoryColumnsTest::checkCells() {
    QFETCH(bool, datePlausible);
    QFETCH(bool, numbersFinite);
    QFETCH(int, recordsInSave);
    QFETCH(QString, check);

    HistoryRow row;
    row.slot.datePlausible = datePlausible;
    row.slot.numbersFinite = numbersFinite;
    row.recordsInSave = recordsInSave;
    QCOMPARE(CellText(row, HistoryColumn::Check, DateForm::Iso), check);
}

QTEST_GUILESS_MAIN(HistoryColumnsTest)
#include "tst_historycolumns.moc"
