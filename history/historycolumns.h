#pragma once
// The columns of the history, in the order the table and the CSV file show them, and the
// text of each cell. Numbers use a period whatever the regional settings; a number that is
// not finite gives an empty cell, and the Check column says what is wrong with the slot.

#include "history/loghistory.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>

namespace mtbe {

enum class HistoryColumn {
    Saved,
    Tank,
    GallonsRemaining,
    GallonsDelivered,
    DeliveredPct,
    BeforePct,
    AfterPct,
    Label,
    Refills,
    Save,
    Record,
    Check,
};
inline constexpr int HistoryColumnCount = static_cast<int>(HistoryColumn::Check) + 1;

// Regional: the local date and time as the regional settings write them (the table).
// Iso: ISO 8601 local date and time to the second, no offset (the CSV file).
enum class DateForm { Regional, Iso };

QString ColumnTitle(HistoryColumn column);
// Which days have a clock change in local time, each day asked about once: the C library
// checks its time zone file at every question, a system call for each date of an export.
class LocalDays {
  public:
    // True when every time of `day` exists in local time: both of its midnights exist, at the
    // same offset from UTC. No time zone changes its clock twice within two days (the time
    // zone database, 1800 to 2100), so such a day holds no change.
    bool withoutClockChange(const QDate& day);

  private:
    // A midnight in local time: its offset from UTC, or none when local time skips it.
    struct Midnight {
        QDate day;
        std::optional<int> offset;
    };
    Midnight midnight(const QDate& day);

    QDate day_;
    bool withoutChange_ = false;
    // The two midnights of the day asked about last: one of them is shared with the day
    // before or after it, whichever way the saves go.
    Midnight start_;
    Midnight end_;
};

QString CellText(const HistoryRow& row, HistoryColumn column, DateForm form);
// The same text as UTF-8, appended to `out`: the CSV writes it without a QString for each cell.
// With `days`, an ISO date on a day without a clock change is written as the save counts it,
// without asking the time zone.
void AppendCellText(std::string& out, const HistoryRow& row, HistoryColumn column, DateForm form,
                    LocalDays* days = nullptr);
bool IsNumberColumn(HistoryColumn column);

} // namespace mtbe
