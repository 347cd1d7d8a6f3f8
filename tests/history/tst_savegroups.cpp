/*
 * Checks how a run of log slots is divided into saves, the groups of records written by one exit
 * of the calculator. Each row lists save times in seconds; helpers turn them into slots, append
 * them in index order to a SaveGroups, and the tests then ask for each slot's save number or the
 * size of its save. The expected results fix the rules: a save holds at most four records, none
 * more than a minute from its first, and an undated slot forms a save of its own.
 */
#include "history/savegroups.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace mtbe;

namespace {

// Seconds after a morning in 2024; NaN stands for a slot without a plausible date, which
// keeps that NaN as its date, as gap bytes do.
using Seconds = QList<double>;
constexpr double Undated = std::numeric_limits<double>::quiet_NaN();
constexpr double Morning = 45355.3; // 2024-03-04 07:12
constexpr double SecondsPerDay = 86400.0;

// Only the fields that the rows vary are set. With NaN seconds the sum is NaN as well, so the date
// and the flag agree.
LogSlot SlotAt(qint64 index, double seconds) {
    LogSlot slot;
    slot.index = index;
    slot.record.savedat = Morning + seconds / SecondsPerDay;
    slot.datePlausible = !std::isnan(seconds);
    return slot;
}

// The groups of slots saved at these seconds after the morning, slot i at index i.
SaveGroups GroupsAt(const Seconds& seconds) {
    SaveGroups groups;
    for (qsizetype i = 0; i < seconds.size(); ++i)
        groups.append(SlotAt(i, seconds[i]));
    return groups;
}

// `saves` exits of `perSave` records each, a day apart, one second between records.
Seconds Exits(int saves, int perSave) {
    // Exits(2, 4) gives 0, 1, 2, 3, 86400, 86401, 86402, 86403.
    Seconds seconds;
    for (int save = 0; save < saves; ++save)
        for (int record = 0; record < perSave; ++record)
            seconds << save * SecondsPerDay + record;
    return seconds;
}

// The save numbers that belong to Exits with the same arguments: Ordinals(2, 4) is 0, 0, 0, 0, 1,
// 1, 1, 1.
QList<qint64> Ordinals(int saves, int perSave) {
    QList<qint64> ordinals;
    for (int save = 0; save < saves; ++save)
        for (int record = 0; record < perSave; ++record)
            ordinals << save;
    return ordinals;
}

} // namespace

class SaveGroupsTest : public QObject {
    Q_OBJECT

  private slots:
    void saves_data();
    void saves();
    void recordsInSave_data();
    void recordsInSave();
};

void SaveGroupsTest::saves_data() {
    QTest::addColumn<Seconds>("seconds");
    QTest::addColumn<QList<qint64>>("expected");

    // clang-format off
    QTest::newRow("no records")                                     << Seconds{}                           << QList<qint64>{};
    QTest::newRow("the four records of one exit")                   << Seconds{0, 0, 1, 1}                 << QList<qint64>{0, 0, 0, 0};
    QTest::newRow("two exits a day apart")                          << Exits(2, 4)                         << Ordinals(2, 4);
    // The minute is inclusive. Near 45355 a double holds days in steps of about 0.6 microseconds,
    // so the stored gap may not be exactly 60 seconds; the extra millisecond in the next row is
    // far larger than that.
    QTest::newRow("exactly a minute apart")                         << Seconds{0, 60}                      << QList<qint64>{0, 0};
    QTest::newRow("a minute and a millisecond apart")               << Seconds{0, 60.001}                  << QList<qint64>{0, 1};
    // Time alone would join these eight, since the last is 41 seconds after the first. The limit
    // of four records splits them.
    QTest::newRow("two exits within a minute are two saves")        << Seconds{0, 0, 1, 1, 40, 40, 41, 41} << QList<qint64>{0, 0, 0, 0, 1, 1, 1, 1};
    QTest::newRow("a fifth record within the minute starts a save") << Seconds{0, 1, 2, 3, 4}              << QList<qint64>{0, 0, 0, 0, 1};
    QTest::newRow("a save cut short, then a whole one")             << Seconds{0, 1, 3600, 3600, 3601, 3601} << QList<qint64>{0, 0, 1, 1, 1, 1};
    // The distance counts from the first record of the save, not from the one before: 80 is 80
    // seconds after 0 and starts save 1, and 120 is 40 seconds after 80 and joins it.
    QTest::newRow("a chain of records longer than a minute splits") << Seconds{0, 40, 80, 120}             << QList<qint64>{0, 0, 1, 1};
    // The distance has no sign: 50 and 51 lie 50 and 49 seconds before the first record. In the
    // next row 30 lies 70 seconds before it and starts a new save.
    QTest::newRow("clock set back by less than a minute")           << Seconds{100, 50, 51}                << QList<qint64>{0, 0, 0};
    QTest::newRow("clock set back by more than a minute")           << Seconds{100, 30, 31}                << QList<qint64>{0, 1, 1};
    // The undated slot also ends the save before it, so 2 and 3 do not rejoin 0 and 1 although
    // they are close in time.
    QTest::newRow("an undated slot stands alone")                   << Seconds{0, 1, Undated, 2, 3}        << QList<qint64>{0, 0, 1, 2, 2};
    QTest::newRow("undated slots in a row stand alone each")        << Seconds{Undated, Undated, 0}        << QList<qint64>{0, 1, 2};
    QTest::newRow("many exits across the 64-record words")          << Exits(70, 4)                        << Ordinals(70, 4);
    // The first 63 records fill indexes 0 to 62, so the last save covers 63 to 66 and crosses
    // index 64. Its times start again at 0, about 20 days back, which separates it from the save
    // before.
    QTest::newRow("a save across a word boundary")                  << Exits(21, 3) + Exits(1, 4)          << Ordinals(21, 3) + QList<qint64>(4, 21);
    QTest::newRow("a save per record for more than two words")      << Exits(150, 1)                       << Ordinals(150, 1);
    // Round brackets make 130 equal entries; braces would make a list of two. 130 records need 33
    // saves, the last with two, so the 132 ordinals are cut to 130.
    QTest::newRow("records of one second, four to a save")          << Seconds(130, 0.0)                   << Ordinals(33, 4).mid(0, 130);
    // clang-format on
}

void SaveGroupsTest::saves() {
    QFETCH(Seconds, seconds);
    QFETCH(QList<qint64>, expected);

    const SaveGroups groups = GroupsAt(seconds);
    QCOMPARE(groups.recordCount(), qint64(seconds.size()));
    QList<qint64> ordinals;
    // The save numbers are asked for after all slots are in, so appending later ones must not
    // disturb earlier answers.
    for (qsizetype i = 0; i < seconds.size(); ++i)
        ordinals << groups.saveOf(i);
    QCOMPARE(ordinals, expected);
    // Numbers start at 0 without gaps, so the count is the last number plus one. back() needs a
    // list that is not empty, hence the separate case.
    QCOMPARE(groups.saveCount(), expected.isEmpty() ? 0 : expected.back() + 1);
}

// A save of fewer than four records is one a crash cut short.
void SaveGroupsTest::recordsInSave_data() {
    QTest::addColumn<Seconds>("seconds");
    QTest::addColumn<QList<int>>("expected");

    // clang-format off
    QTest::newRow("one whole save")                   << Exits(1, 4)                                             << QList<int>{4, 4, 4, 4};
    QTest::newRow("a save of two between whole ones") << Seconds{0, 1, 2, 3, 3600, 3601, 7200, 7201, 7202, 7203} << QList<int>{4, 4, 4, 4, 2, 2, 4, 4, 4, 4};
    // No later record closes this save, so its size must end at the last record appended.
    QTest::newRow("the last save still open")         << Seconds{0, 1, 2}                                        << QList<int>{3, 3, 3};
    // The final 2 stands alone as well, because the undated slot cut it off from the first two.
    QTest::newRow("an undated slot is a save of one") << Seconds{0, 1, Undated, 2}                               << QList<int>{2, 2, 1, 1};
    QTest::newRow("five in a minute: four and one")   << Seconds{0, 1, 2, 3, 4}                                  << QList<int>{4, 4, 4, 4, 1};
    // After 62 saves of one record the whole save covers indexes 62 to 65, so counting it has to
    // look on both sides of index 64.
    QTest::newRow("a save across a word boundary")    << Seconds(62, Undated) + Exits(1, 4)                      << QList<int>(62, 1) + QList<int>{4, 4, 4, 4};
    // clang-format on
}

void SaveGroupsTest::recordsInSave() {
    QFETCH(Seconds, seconds);
    QFETCH(QList<int>, expected);

    const SaveGroups groups = GroupsAt(seconds);
    QList<int> sizes;
    for (qsizetype i = 0; i < seconds.size(); ++i)
        sizes << groups.recordsInSaveOf(i);
    QCOMPARE(sizes, expected);
}

QTEST_GUILESS_MAIN(SaveGroupsTest)
#include "tst_savegroups.moc"
