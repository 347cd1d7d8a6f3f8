/*
 * Turns a history row into the text of its cells, which the CSV export writes out. AppendCellText
 * chooses a helper by column, and the helpers append UTF-8 to a string the caller owns without
 * clearing it, so one buffer can serve many cells. Values that cannot be shown leave their cell
 * empty, and the check text is built from the flags the row carries.
 */
#include "history/historycolumns.h"

#include "core/calculation.h"
#include "core/conversions.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace mtbe {

namespace {

// The longest qint64, -9223372036854775808, takes 20 characters, so the buffer cannot be too
// small. to_chars writes no terminating zero, hence the append up to `end`.
void AppendNumber(std::string& out, qint64 value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// Holds for 0 to 99 only: 7 gives "07". A larger value would yield a character that is not a
// digit.
void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// yyyy-MM-ddTHH:mm:ss as QDateTime::toString writes it for the years of save dates (100 to
// 10000): the year in at least four digits.
void AppendIsoDateTime(std::string& out, const QDate& date, const QTime& time) {
    // Year 850 is below 1000 but not below 100, so one zero goes in front: "0850". Year 10000 gets
    // none and keeps its five digits.
    for (int width = 1000; width > 1 && date.year() < width; width /= 10)
        out += '0';
    AppendNumber(out, date.year());
    const std::pair<char, int> parts[] = {{'-', date.month()},
                                          {'-', date.day()},
                                          {'T', time.hour()},
                                          {':', time.minute()},
                                          {':', time.second()}};
    for (const auto& [separator, value] : parts) {
        out += separator;
        AppendTwoDigits(out, value);
    }
}

// The date and time the save counted, as its clock showed them. A time that local time here
// skips (a log written under other clock-change rules) is shown as counted all the same.
void AppendSavedText(std::string& out, double savedat, DateForm form) {
    const std::optional<SaveWallTime> wall = WallTimeFromSaveDate(savedat);
    if (!wall)
        return;
    if (form == DateForm::Iso)
        return AppendIsoDateTime(out, wall->date, wall->time);
    // The short format follows the user's locale. UTC has no skipped hours, so the fallback can
    // hold the same wall time without shifting it.
    QDateTime shown(wall->date, wall->time, Qt::LocalTime);
    if (!shown.isValid())
        shown = QDateTime(wall->date, wall->time, Qt::UTC);
    out += QLocale().toString(shown, QLocale::ShortFormat).toStdString();
}

// A damaged slot can hold an infinity or NaN: its cell stays empty and Check says why.
void AppendPlainText(std::string& out, float value) {
    if (std::isfinite(value))
        out += PlainNumberText(value);
}

void AppendPercentText(std::string& out, float value) {
    if (std::isfinite(value))
        out += PatternNumberText(value, "0.00");
}

// The finite test comes first because negative infinity would also compare as below the threshold.
// Such a value goes to AppendPercentText, which leaves the cell empty.
void AppendAfterText(std::string& out, float afterpct) {
    if (std::isfinite(afterpct) && afterpct < LabelThreshold)
        out += BelowThresholdText;
    else
        AppendPercentText(out, afterpct);
}

// An empty optional equals neither true nor false, so a delivered percentage that is not finite
// leaves the cell empty. With 0 the stored estimate is shown; with 11 the fixed text appears,
// whatever number is stored.
void AppendRefillsText(std::string& out, const logrecord& record) {
    const std::optional<bool> incalculable = RefillsIncalculable(record.deliveredpct);
    if (incalculable == true)
        out += IncalculableText;
    else if (incalculable == false)
        AppendPlainText(out, record.refills);
}

// A value exactly at the threshold gives YES, in line with AppendAfterText, which replaces only
// values below it. The stored value is compared, not its rounded text.
void AppendLabelText(std::string& out, float afterpct) {
    if (std::isfinite(afterpct))
        out += afterpct >= LabelThreshold ? "YES" : "NO";
}

void AppendCheckText(std::string& out, const HistoryRow& row) {
    // `out` may already hold other text, so the separator depends on what this call has added. A
    // bad date with bad numbers gives "date not plausible; numbers not finite".
    const std::size_t start = out.size();
    const auto problem = [&](const char* text) {
        if (out.size() > start)
            out += "; ";
        out += text;
    };
    if (!row.slot.datePlausible)
        problem("date not plausible");
    if (!row.slot.numbersFinite)
        problem("numbers not finite");
    // An undated slot is a save of its own; its date already says what is wrong.
    if (row.slot.datePlausible && row.recordsInSave < SaveGroups::RecordsPerSave) {
        // Only the opening words go through `problem`; the rest is appended directly so that no
        // separator splits the phrase. Three records found begin it as "incomplete save: 3 of ".
        problem("incomplete save: ");
        AppendNumber(out, row.recordsInSave);
        out += " of ";
        AppendNumber(out, SaveGroups::RecordsPerSave);
        out += " records";
    }
}

} // namespace

std::optional<bool> RefillsIncalculable(float deliveredpct) {
    if (!std::isfinite(deliveredpct))
        return std::nullopt;
    // The comparison is exact: 0.01 already makes the estimate incalculable, while negative zero
    // counts as zero.
    return deliveredpct != 0;
}

QString ColumnTitle(HistoryColumn column) {
    switch (column) {
    case HistoryColumn::Saved:
        return QStringLiteral("Saved");
    case HistoryColumn::Tank:
        return QStringLiteral("Tank");
    case HistoryColumn::GallonsRemaining:
        return QStringLiteral("Gallons remaining");
    case HistoryColumn::GallonsDelivered:
        return QStringLiteral("Gallons delivered");
    case HistoryColumn::DeliveredPct:
        return QStringLiteral("% MTBE delivered");
    case HistoryColumn::BeforePct:
        return QStringLiteral("% before");
    case HistoryColumn::AfterPct:
        return QStringLiteral("% after");
    case HistoryColumn::Label:
        return QStringLiteral("Label");
    case HistoryColumn::Refills:
        return QStringLiteral("Refill estimate");
    case HistoryColumn::Save:
        return QStringLiteral("Save");
    case HistoryColumn::Record:
        return QStringLiteral("Record");
    case HistoryColumn::Check:
        return QStringLiteral("Check");
    case HistoryColumn::StoredRefills:
        return QStringLiteral("Stored refill estimate");
    case HistoryColumn::StoredAfterPct:
        return QStringLiteral("Stored % after");
    }
    return {};
}

// WriteCsv leaves out its formula guard for the columns listed here, so a column that shows text
// read from the log must not be added. A new column falls to the default and is guarded. The after
// and refill columns count as numbers although they can also hold a fixed text.
bool IsNumberColumn(HistoryColumn column) {
    switch (column) {
    case HistoryColumn::GallonsRemaining:
    case HistoryColumn::GallonsDelivered:
    case HistoryColumn::DeliveredPct:
    case HistoryColumn::BeforePct:
    case HistoryColumn::AfterPct:
    case HistoryColumn::Refills:
    case HistoryColumn::Save:
    case HistoryColumn::Record:
    case HistoryColumn::StoredRefills:
    case HistoryColumn::StoredAfterPct:
        return true;
    default:
        return false;
    }
}

// Each case leaves the function itself; a value outside the enumeration appends nothing.
void AppendCellText(std::string& out, const HistoryRow& row, HistoryColumn column, DateForm form) {
    const logrecord& record = row.slot.record;
    switch (column) {
    case HistoryColumn::Saved:
        return AppendSavedText(out, record.savedat, form);
    case HistoryColumn::Tank:
        out += ShownTankName(record).toStdString();
        return;
    case HistoryColumn::GallonsRemaining:
        return AppendPlainText(out, record.gallonsremaining);
    case HistoryColumn::GallonsDelivered:
        return AppendPlainText(out, record.gallonsdelivered);
    case HistoryColumn::DeliveredPct:
        return AppendPercentText(out, record.deliveredpct);
    case HistoryColumn::BeforePct:
        return AppendPercentText(out, record.beforepct);
    case HistoryColumn::AfterPct:
        return AppendAfterText(out, record.afterpct);
    case HistoryColumn::Label:
        return AppendLabelText(out, record.afterpct);
    case HistoryColumn::Refills:
        return AppendRefillsText(out, record);
    case HistoryColumn::Save:
        // Saves are counted from 0 in the row and from 1 in the cell, so save 0 reads "1".
        return AppendNumber(out, row.save + 1);
    case HistoryColumn::Record:
        return AppendNumber(out, row.slot.index + 1); // record k counts from 1
    case HistoryColumn::Check:
        return AppendCheckText(out, row);
    // The two stored columns give the record's own numbers even where the refill and after columns
    // put a fixed text in their place.
    case HistoryColumn::StoredRefills:
        return AppendPlainText(out, record.refills);
    case HistoryColumn::StoredAfterPct:
        return AppendPlainText(out, record.afterpct);
    }
}

// Starts from an empty string, so the result is this cell alone.
QString CellText(const HistoryRow& row, HistoryColumn column, DateForm form) {
    std::string text;
    AppendCellText(text, row, column, form);
    return QString::fromStdString(text);
}

} // namespace mtbe
