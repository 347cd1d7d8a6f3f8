#include "history/historycolumns.h"

#include <QTest>

#include <limits>

using namespace mtbe;

namespace {

HistoryRow RowWith(float value) {
    HistoryRow row;
    row.slot.record.refills = value;
    row.slot.record.gallonsremaining = value;
    row.slot.record.afterpct = value;
    return row;
}

} // namespace

class HistoryColumnsTest : public QObject {
    Q_OBJECT

  private slots:
    void numberCells_data();
    void numberCells();
};

// The cells show numbers as the calculator's own conversions write them, also for the
// negative and damaged values that a hand-edited or torn record can hold.
void HistoryColumnsTest::numberCells_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("plain");   // gallons and the refill estimate
    QTest::addColumn<QString>("percent"); // the percentages

    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // clang-format off
    QTest::newRow("zero")                        << 0.0f      << "0"       << "0.00";
    QTest::newRow("whole number")                << 800.0f    << "800"     << "800.00";
    QTest::newRow("half rounded away from zero") << 0.625f    << "0.625"   << "0.63";
    QTest::newRow("negative estimate")           << -7.0f     << "-7"      << "-7.00";
    QTest::newRow("small negative rounds to 0")  << -0.001f   << "-0.001"  << "0.00";
    QTest::newRow("negative zero")               << -0.0f     << "0"       << "0.00";
    QTest::newRow("not a number")                << std::numeric_limits<float>::quiet_NaN() << "" << "";
    QTest::newRow("infinity")                    << Infinity  << ""        << "";
    QTest::newRow("minus infinity")              << -Infinity << ""        << "";
    // clang-format on
}

void HistoryColumnsTest::numberCells() {
    QFETCH(float, value);
    QFETCH(QString, plain);
    QFETCH(QString, percent);

    const HistoryRow row = RowWith(value);
    QCOMPARE(CellText(row, HistoryColumn::Refills, DateForm::Iso), plain);
    QCOMPARE(CellText(row, HistoryColumn::GallonsRemaining, DateForm::Iso), plain);
    QCOMPARE(CellText(row, HistoryColumn::AfterPct, DateForm::Iso), percent);
}

QTEST_GUILESS_MAIN(HistoryColumnsTest)
#include "tst_historycolumns.moc"
