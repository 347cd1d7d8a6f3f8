#pragma once
// The columns of the history, in the order the table and the CSV file show them, and the
// text of each cell. Numbers use a period whatever the regional settings; a number that is
// not finite gives an empty cell, and the Check column says what is wrong with the slot.

#include "history/loghistory.h"

#include <QString>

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
QString CellText(const HistoryRow& row, HistoryColumn column, DateForm form);
// The same text as UTF-8, appended to `out`: the CSV writes it without a QString for each cell.
void AppendCellText(std::string& out, const HistoryRow& row, HistoryColumn column, DateForm form);
bool IsNumberColumn(HistoryColumn column);

} // namespace mtbe
