#include "history/historycolumns.h"
#include "history/loghistory.h"
#include "tests/history/logfiles.h"
#include "tests/support/fixture.h"
#include "tests/support/systemdifferences.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <optional>

using namespace mtbe;
using namespace mtbe::test;

namespace {

using Records = QList<qint64>;
using Column = HistoryColumn;
using Label = HistoryFilter::Label;

// The record numbers of the rows shown, in their order (record 1 is the file's first).
Records Shown(LogHistory& history) {
    // Goes through the public row and cell text calls, so the numbers are those a user would see.
    // Each row below rowCount() is dereferenced unchecked and must therefore exist.
    Records records;
    for (qint64 r = 0; r < history.rowCount(); ++r)
        records << CellText(*history.row(r), Column::Record, DateForm::Iso).toLongLong();
    return records;
}

// Ends the whole run on failure: a QVERIFY here would return from this helper only, and the
// calling test would go on with an unopened log.
void OpenSmallLog(LogHistory& history) {
    if (!history.open(FixturePath(QStringLiteral("small-log.dat"))))
        qFatal("small-log.dat does not open");
}

HistoryFilter Filter(const QString& name, const char* from, const char* to,
                     Label label = Label::Any, bool deliveriesOnly = false) {
    HistoryFilter filter;
    filter.name = name;
    filter.from = QDate::fromString(QString::fromLatin1(from), Qt::ISODate);
    filter.to = QDate::fromString(QString::fromLatin1(to), Qt::ISODate);
    filter.label = label;
    filter.deliveriesOnly = deliveriesOnly;
    return filter;
}

} // namespace

// Lets QVariant carry these types, which addColumn and QFETCH need. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Column)
Q_DECLARE_METATYPE(HistoryFilter)

class LogHistoryTest : public QObject {
    Q_OBJECT

  private slots:
    void sorted_data();
    void sorted();
    void savedOutOfFileOrder_data();
    void savedOutOfFileOrder();
    void namesShownAlikeSortAsEqual_data();
    void namesShownAlikeSortAsEqual();
    void filtered_data();
    void filtered();
    void damagedSlotPassesOnlyOpenFilters_data();
    void damagedSlotPassesOnlyOpenFilters();
    void filteredAndSorted();
    void keptWhenReloaded();
    void everyRowInTurn_data();
    void everyRowInTurn();
    void sortedAtScale_data();
    void sortedAtScale();
    void namesApartOnlyInTheLastByteStayApart();
    void boundOfTheFile_data();
    void boundOfTheFile();
};

// small-log.dat: records 1-4 on 2024-03-04, 5-8 on 2024-04-11, 9-13 on 2024-05-02; record 9 has
// no number for % MTBE delivered (its cells of it and of the refills are empty); records 5 and 6
// had fuel with MTBE delivered (refills "Incalculable"); 7 is 0.59 % after ("less than 0.6").
void LogHistoryTest::sorted_data() {
    QTest::addColumn<Column>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<Records>("records");

    const int up = Qt::AscendingOrder;
    const int down = Qt::DescendingOrder;
    // clang-format off
    QTest::newRow("refills up: a negative number first, Incalculable after the numbers") << Column::Refills << up << Records{3, 13, 12, 11, 10, 8, 7, 4, 2, 1, 6, 5, 9};
    QTest::newRow("refills down: equal values newest first, Incalculable still after") << Column::Refills << down << Records{1, 2, 13, 12, 11, 10, 8, 7, 4, 3, 6, 5, 9};
    QTest::newRow("gallons remaining up: 7.5 before 200 before 3000")  << Column::GallonsRemaining << up   << Records{13, 12, 11, 10, 8, 4, 3, 7, 2, 1, 9, 5, 6};
    QTest::newRow("delivered % up: the empty cell last")               << Column::DeliveredPct     << up   << Records{13, 12, 11, 10, 8, 7, 4, 3, 2, 1, 6, 5, 9};
    QTest::newRow("delivered % down: the empty cell still last")       << Column::DeliveredPct     << down << Records{5, 6, 13, 12, 11, 10, 8, 7, 4, 3, 2, 1, 9};
    QTest::newRow("after % down: every less than 0.6 alike, newest first") << Column::AfterPct  << down << Records{1, 10, 9, 3, 2, 6, 13, 12, 11, 8, 7, 5, 4};
    QTest::newRow("tank up: ignoring case, the empty name first")      << Column::Tank             << up   << Records{13, 4, 7, 5, 12, 3, 11, 2, 10, 9, 1, 6, 8};
    QTest::newRow("tank down")                                         << Column::Tank             << down << Records{8, 6, 10, 9, 1, 11, 2, 12, 3, 5, 7, 13, 4};
    QTest::newRow("saved up: the same second newest first")            << Column::Saved            << up   << Records{1, 3, 2, 4, 5, 7, 6, 8, 9, 11, 10, 13, 12};
    QTest::newRow("saved down")                                        << Column::Saved            << down << Records{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("label up: NO before YES")                           << Column::Label            << up   << Records{13, 12, 11, 8, 7, 5, 4, 10, 9, 6, 3, 2, 1};
    QTest::newRow("save up: oldest save first, its rows newest first") << Column::Save             << up   << Records{4, 3, 2, 1, 8, 7, 6, 5, 9, 13, 12, 11, 10};
    QTest::newRow("record up")                                         << Column::Record           << up   << Records{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    QTest::newRow("check down: the damaged slot first")                << Column::Check            << down << Records{9, 13, 12, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1};
    // clang-format on
}

void LogHistoryTest::sorted() {
    QFETCH(Column, column);
    QFETCH(int, order);
    QFETCH(Records, records);

    LogHistory history;
    OpenSmallLog(history);
    history.sortBy(column, static_cast<Qt::SortOrder>(order));
    QCOMPARE(Shown(history), records);

    // Dropping the sort on the same object must bring back the default order, newest first, with
    // nothing left over from the column just used.
    history.sortBy(std::nullopt);
    // The inner parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    QCOMPARE(Shown(history), (Records{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

void LogHistoryTest::savedOutOfFileOrder_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<Records>("records");

    // clang-format off
    QTest::newRow("up")   << int(Qt::AscendingOrder)  << Records{2, 4, 1, 3, 5};
    QTest::newRow("down") << int(Qt::DescendingOrder) << Records{3, 1, 4, 2, 5};
    // clang-format on
}

// A clock set back makes the dates go back along the file: the sort still goes by the date,
// to the millisecond, and the slot without one comes last.
void LogHistoryTest::savedOutOfFileOrder() {
    QFETCH(int, order);
    QFETCH(Records, records);

    // Declared before history, so it is destroyed after it and the log's folder outlives the
    // object that reads from it.
    QTemporaryDir folder;
    const QDateTime noon = At(2024, 3, 4, 12, 0, 0);
    const LogNumbers numbers{1, 800, 200, 5, 1, 0};
    // Records 1 to 4 are noon, a day earlier, 400 days later and one millisecond before noon; slot
    // 5 is damaged. By date that makes 2, 4, 1, 3. The "down" row is the one that proves the
    // millisecond: if 1 and 4 tied, newest first would put 4 ahead of 1, which "up" expects
    // anyway.
    const QByteArray log =
        Bytes({Record("A", noon, numbers), Record("B", noon.addDays(-1), numbers),
               Record("C", noon.addDays(400), numbers), Record("D", noon.addMSecs(-1), numbers)}) +
        QByteArray(LogRecordSize, '\xFF');
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    history.sortBy(Column::Saved, static_cast<Qt::SortOrder>(order));
    QCOMPARE(Shown(history), records);
}

void LogHistoryTest::namesShownAlikeSortAsEqual_data() {
    QTest::addColumn<int>("order");
    QTest::newRow("up") << int(Qt::AscendingOrder);
    QTest::newRow("down") << int(Qt::DescendingOrder);
}

// A name holding the byte ESC shows as "A\x1B", as does a name typed with those characters:
// the Tank column sorts them as the equal texts they show, newest first.
void LogHistoryTest::namesShownAlikeSortAsEqual() {
    QFETCH(int, order);

    QTemporaryDir folder;
    const QDateTime noon = At(2024, 3, 4, 12, 0, 0);
    const LogNumbers numbers{1, 800, 200, 5, 1, 0};
    QByteArray log;
    // Even i writes the ESC byte itself, odd i the backslash and the characters after it, so
    // records 1 and 3 hold one form and 2 and 4 the other.
    for (int i = 0; i < 4; ++i)
        log += Bytes({Record(i % 2 ? "A\\x1B" : "A\x1B", noon.addSecs(3600 * i), numbers)});
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    // Makes sure the premise holds before sorting: rows 0 and 1 are records 4 and 3, one of each
    // form, and must show the same text.
    QCOMPARE(CellText(*history.row(0), Column::Tank, DateForm::Iso),
             CellText(*history.row(1), Column::Tank, DateForm::Iso));
    history.sortBy(Column::Tank, static_cast<Qt::SortOrder>(order));
    // The list is the same for both directions because all four tie. Comparing the stored bytes
    // would separate 1 and 3 from 2 and 4.
    QCOMPARE(Shown(history), (Records{4, 3, 2, 1}));
}

// The log keeps 20 bytes of a name: two names apart only in the twentieth sort and filter as
// the different names they are.
void LogHistoryTest::namesApartOnlyInTheLastByteStayApart() {
    QTemporaryDir folder;
    const QDateTime noon = At(2024, 3, 4, 12, 0, 0);
    const LogNumbers numbers{1, 800, 200, 5, 1, 0};
    const QByteArray log = Bytes({Record("Super Unleaded TankA", noon, numbers),
                                  Record("Super Unleaded TankB", noon.addSecs(60), numbers)});
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    // Alike, they would show newest first.
    history.sortBy(Column::Tank, Qt::AscendingOrder);
    QCOMPARE(Shown(history), (Records{1, 2}));
    history.sortBy(std::nullopt);
    history.setNameFilter(QStringLiteral("tanka"));
    QCOMPARE(Shown(history), (Records{1}));
}

void LogHistoryTest::filtered_data() {
    QTest::addColumn<HistoryFilter>("filter");
    QTest::addColumn<Records>("records");

    // clang-format off
    QTest::newRow("from a day on")              << Filter("", "2024-04-11", "")           << Records{13, 12, 11, 10, 9, 8, 7, 6, 5};
    QTest::newRow("up to a day, the whole day") << Filter("", "", "2024-04-11")           << Records{8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("one day")                    << Filter("", "2024-05-02", "2024-05-02") << Records{13, 12, 11, 10, 9};
    QTest::newRow("days without saves")         << Filter("", "2024-03-05", "2024-04-10") << Records{};
    QTest::newRow("from after to")              << Filter("", "2024-05-02", "2024-03-04") << Records{};
    QTest::newRow("label required")             << Filter("", "", "", Label::Required)    << Records{10, 9, 6, 3, 2, 1};
    QTest::newRow("label not required")         << Filter("", "", "", Label::NotRequired) << Records{13, 12, 11, 8, 7, 5, 4};
    QTest::newRow("name and label")             << Filter("reg", "", "", Label::Required) << Records{10, 9, 1};
    QTest::newRow("name and date")              << Filter("MID", "", "2024-03-04")        << Records{3};
    QTest::newRow("no filter")                  << Filter("", "", "")                     << Records{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("deliveries only: no tank without fuel") << Filter("", "", "", Label::Any, true) << Records{9, 7, 6, 5, 2, 1};
    QTest::newRow("deliveries with the label")  << Filter("", "", "", Label::Required, true) << Records{9, 6, 2, 1};
    // clang-format on
}

void LogHistoryTest::filtered() {
    QFETCH(HistoryFilter, filter);
    QFETCH(Records, records);

    LogHistory history;
    OpenSmallLog(history);
    history.setFilter(filter);
    QCOMPARE(Shown(history), records);
}

void LogHistoryTest::damagedSlotPassesOnlyOpenFilters_data() {
    QTest::addColumn<HistoryFilter>("filter");
    QTest::addColumn<Records>("records");

    // clang-format off
    QTest::newRow("no filter")          << Filter("", "", "")                     << Records{2, 1};
    // The range is wide enough for any real save, so slot 2 can drop out only for having no date.
    QTest::newRow("any date from")      << Filter("", "1900-01-01", "")           << Records{1};
    QTest::newRow("any date up to")     << Filter("", "", "9999-12-31")           << Records{1};
    QTest::newRow("label required")     << Filter("", "", "", Label::Required)    << Records{1};
    // Empty because record 1 does require a label and slot 2 has none: a missing label does not
    // count as "not required".
    QTest::newRow("label not required") << Filter("", "", "", Label::NotRequired) << Records{};
    // clang-format on
}

// A slot of gap bytes has no date and no label: a date or label filter leaves it out.
void LogHistoryTest::damagedSlotPassesOnlyOpenFilters() {
    QFETCH(HistoryFilter, filter);
    QFETCH(Records, records);

    QTemporaryDir folder;
    const QByteArray log =
        Bytes({Record("Premium", At(2024, 3, 4, 7, 15, 2), {1, 800, 200, 5, 1, 0})}) +
        QByteArray(LogRecordSize, '\xFF');
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    history.setFilter(filter);
    QCOMPARE(Shown(history), records);
}

void LogHistoryTest::filteredAndSorted() {
    LogHistory history;
    OpenSmallLog(history);
    history.sortBy(Column::Refills, Qt::AscendingOrder);
    history.setFilter(Filter("", "", "", Label::Required));
    QCOMPARE(Shown(history), (Records{3, 10, 2, 1, 6, 9}));
    history.setFilter(Filter("", "2024-04-11", "", Label::Required));
    QCOMPARE(Shown(history), (Records{10, 6, 9}));
}

void LogHistoryTest::keptWhenReloaded() {
    QTemporaryDir folder;
    const QString path = WriteLog(folder.path(), Fixture(QStringLiteral("small-log.dat")));
    LogHistory history;
    QVERIFY(history.open(path));
    history.sortBy(Column::GallonsRemaining, Qt::DescendingOrder);
    // Matches part of a name and ignores case: the record appended below is called "Regular 1" and
    // has to pass.
    history.setNameFilter(QStringLiteral("regular"));
    QCOMPARE(Shown(history), (Records{9, 1, 10}));

    QFile file(path); // the calculator appends a save meanwhile
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Leaves exactly thirteen whole slots, dropping anything behind them, so that the new record
    // becomes number 14. The seek is needed as well, since the file opens at its start and the
    // write would otherwise land on record 1.
    QVERIFY(file.resize(13 * LogRecordSize));
    QVERIFY(file.seek(13 * LogRecordSize));
    file.write(Bytes({Record("Regular 1", At(2024, 6, 1, 8, 0, 0), {0, 500, 1000, 1, 1, 0})}));
    // Closing flushes QFile's buffer; the reload could otherwise miss the new record.
    file.close();
    QVERIFY(history.reload());
    // The sort and the name filter both outlast the reload: record 14 is let in by its name and
    // takes its place at the head of the descending order.
    QCOMPARE(Shown(history), (Records{14, 9, 1, 10}));
}

void LogHistoryTest::everyRowInTurn_data() {
    QTest::addColumn<HistoryFilter>("filter");
    // An int and not a Column, so that -1 can stand for no sort.
    QTest::addColumn<int>("column"); // -1: newest save first

    // clang-format off
    QTest::newRow("whole log, newest first") << HistoryFilter{} << -1;
    QTest::newRow("filtered")                << Filter("2", "", "", Label::Required) << -1;
    QTest::newRow("sorted")                  << HistoryFilter{} << static_cast<int>(Column::GallonsRemaining);
    // clang-format on
}

// The rows forEachRow gives are those of row(), in the same order, also across the reads of a
// log longer than the reader takes at once.
void LogHistoryTest::everyRowInTurn() {
    QFETCH(HistoryFilter, filter);
    QFETCH(int, column);

    QByteArray log;
    // Each four slots make one save: saves are an hour apart, their records a second apart. For i
    // = 998 the offset is 249 * 3600 + 2 seconds. Every 997th slot is damaged, which leaves its
    // save with three records.
    for (int i = 0; i < 20'000; ++i) // saves of three and four, a damaged slot now and then
        log += i % 997 == 0 ? QByteArray(LogRecordSize, '\xFF')
                            : Bytes({Record("Tank " + std::to_string(i % 4),
                                            At(2024, 1, 1, 8, 0, 0).addSecs(i / 4 * 3600 + i % 4),
                                            {1, float(i % 300), float(i), 5, float(i % 7), 0})});
    QTemporaryDir folder;
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    history.setFilter(filter);
    if (column >= 0)
        history.sortBy(static_cast<Column>(column), Qt::AscendingOrder);

    // Counts the rows handed over and is also the index of the row() to compare with. The callback
    // calls row() while forEachRow is still under way, so the two must not disturb each other.
    qint64 r = 0;
    const bool read = history.forEachRow([&](const HistoryRow& given) {
        const std::optional<HistoryRow> expected = history.row(r++);
        if (!expected)
            return false;
        return given.slot.index == expected->slot.index && given.save == expected->save &&
               given.recordsInSave == expected->recordsInSave &&
               given.slot.flagged() == expected->slot.flagged();
    });
    QVERIFY(read);
    // Catches a walk that stops early or gives too many rows, which comparing row by row would not
    // show.
    QCOMPARE(r, history.rowCount());
    // Guards against passing on next to nothing, as when the filter matches no rows and both
    // counts are zero.
    QVERIFY(r > 1000);
}

void LogHistoryTest::sortedAtScale_data() {
    QTest::addColumn<Column>("column");
    QTest::addColumn<int>("order");

    // Six rows, three columns by two directions. Qt::AscendingOrder is 0, so a nonzero order is
    // named "down".
    for (const Column column : {Column::Saved, Column::GallonsRemaining, Column::Refills})
        for (const int order : {Qt::AscendingOrder, Qt::DescendingOrder})
            QTest::newRow(qPrintable(ColumnTitle(column) + (order ? " down" : " up")))
                << column << order;
}

// Thousands of slots in no order, repeated values and damaged ones among them: each row's
// value follows the one before it, equal values newest first, "Incalculable" after the numbers
// and empty cells last.
void LogHistoryTest::sortedAtScale() {
    QFETCH(Column, column);
    QFETCH(int, order);
    // The Windows build's tests run under wine, where each of the 20,000 slots read in turn is
    // a call into wine's server: minutes a row, for the sorting code the Linux run tests.
    if (OnWindows())
        QSKIP("20,000 slot reads take minutes under wine");

    QByteArray log;
    std::uint32_t random = 12345;
    const auto next = [&] { return random = random * 1103515245u + 12345u; };
    for (int i = 0; i < 20'000; ++i) {
        const float number =
            next() % 50 == 0 ? std::nanf("") : float(int(next() % 2001) - 1000) / 8;
        // A third had fuel with MTBE delivered: their refill estimates read "Incalculable".
        const float deliveredpct = next() % 3 == 0 ? 3 : 0;
        logrecord record = Record("Tank", At(2024, 1, 1, 0, 0, 0).addSecs(next() % 900'000),
                                  {number, 1, number, 1, 1, deliveredpct});
        if (i % 500 == 0)
            record.savedat = std::nan("");
        log += EncodeLogRecord(record);
    }
    QTemporaryDir folder;
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    history.sortBy(column, static_cast<Qt::SortOrder>(order));

    // What a row sorts by: a number first, then "Incalculable", then an empty cell.
    enum Kind { Number, Incalculable, Empty };
    const auto valueOf = [&](const HistoryRow& row) -> std::pair<Kind, double> {
        const logrecord& record = row.slot.record;
        if (column == Column::Refills && record.deliveredpct != 0)
            return {Incalculable, 0};
        const double value = column == Column::Saved     ? record.savedat
                             : column == Column::Refills ? record.refills
                                                         : record.gallonsremaining;
        return {std::isfinite(value) ? Number : Empty, value};
    };
    QCOMPARE(history.rowCount(), qint64(20'000));
    std::optional<HistoryRow> before = history.row(0);
    for (qint64 r = 1; r < history.rowCount(); ++r) {
        const std::optional<HistoryRow> row = history.row(r);
        QVERIFY(row && before);
        const auto [kindA, a] = valueOf(*before);
        const auto [kindB, b] = valueOf(*row);
        const bool equal = kindA == kindB && (kindA != Number || a == b);
        const bool inOrder = kindA != kindB                ? kindA < kindB
                             : equal                       ? before->slot.index > row->slot.index
                             : order == Qt::AscendingOrder ? a < b
                                                           : a > b;
        QVERIFY2(inOrder, qPrintable(QStringLiteral("rows %1 and %2").arg(r - 1).arg(r)));
        before = row;
    }
}

// The largest file the history opens, and one record more, which it refuses before it reads:
// sparse files, which cost nothing on disk.
void LogHistoryTest::boundOfTheFile_data() {
    QTest::addColumn<qint64>("records");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the bound") << MaxHistoryRecords << true;
    QTest::newRow("one record more") << MaxHistoryRecords + 1 << false;
}

void LogHistoryTest::boundOfTheFile() {
    QFETCH(qint64, records);
    QFETCH(bool, opens);

    QTemporaryDir folder;
    QFile log(folder.filePath(QStringLiteral("log.dat")));
    QVERIFY(log.open(QIODevice::WriteOnly) && log.resize(records * LogRecordSize));
    log.close();
    LogHistory history;
    QCOMPARE(history.open(log.fileName()), opens);
    QCOMPARE(history.rowCount(), opens ? records : 0);
    if (!opens)
        QCOMPARE(history.errorString(), "it holds 10,000,001 records, more than the 10,000,000 the "
                                        "history can show; it is not a delivery log, or it is "
                                        "damaged");
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(LogHistoryTest)
#include "tst_loghistory.moc"
