#pragma once
// The columns of the history, in the order the table and the CSV file show them, and the
// text of each cell. Numbers use a period whatever the regional settings; a number that is
// not finite gives an empty cell, and the Check column says what is wrong with the slot.
// The refill estimate and the after-delivery percentage read as the calculation screen showed
// them ("Incalculable", "less than 0.6"); the CSV adds both as the log holds them.

#include "history/loghistory.h"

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
    // The CSV's alone: the window shows these numbers in the tooltips of the two cells.
    StoredRefills,
    StoredAfterPct,
};
// The columns of the table and the printout, and those of the CSV file.
inline constexpr int HistoryColumnCount = static_cast<int>(HistoryColumn::Check) + 1;
inline constexpr int CsvColumnCount = static_cast<int>(HistoryColumn::StoredAfterPct) + 1;

// Regional: the local date and time as the regional settings write them (the table).
// Iso: ISO 8601 local date and time to the second, no offset (the CSV file).
enum class DateForm { Regional, Iso };

QString ColumnTitle(HistoryColumn column);
QString CellText(const HistoryRow& row, HistoryColumn column, DateForm form);
// The same text as UTF-8, appended to `out`: the CSV writes it without a QString for each cell.
void AppendCellText(std::string& out, const HistoryRow& row, HistoryColumn column, DateForm form);
bool IsNumberColumn(HistoryColumn column);
// Texts the calculation screen showed instead of the stored number.
inline constexpr char IncalculableText[] = "Incalculable";
inline constexpr char BelowThresholdText[] = "less than 0.6";
// Whether the refill cell reads "Incalculable": the delivered fuel contained MTBE. None when
// the slot's delivered percentage is not a number, so the cell stays empty.
std::optional<bool> RefillsIncalculable(float deliveredpct);

} // namespace mtbe
