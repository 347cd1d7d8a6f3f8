#pragma once
// The rows the history shows: every whole slot of log.dat, or only those that pass the
// filters (a part of the tank name, a range of save dates, whether the label is required),
// newest save first or sorted by a column. Opening scans the file once for the saves and the
// damaged slots; the first filter or sort reads the slots' keys in one more pass (see
// SlotKeys). The rows themselves are read from the file when they are asked for.

#include "history/logreader.h"
#include "history/savegroups.h"
#include "history/slotkeys.h"
#include "history/slotorder.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace mtbe {

enum class HistoryColumn;

struct HistoryRow {
    LogSlot slot;
    qint64 save = 0;       // 0-based ordinal of its save in the file
    int recordsInSave = 0; // fewer than SaveGroups::RecordsPerSave: a save cut short
};

// Above this many records a file is refused: no calculator writes that many (four per exit),
// and the table's header alone would need gigabytes for the billion slots of a huge sparse
// file.
inline constexpr qint64 MaxHistoryRecords = 10'000'000;

struct HistoryFilter {
    enum class Label { Any, Required, NotRequired };

    QString name; // a part of the tank name, case-insensitive; empty: any name
    QDate from;   // the first and the last day of the saves shown, local dates; null: open
    QDate to;
    Label label = Label::Any;    // a slot whose label cannot be told passes only Any
    bool deliveriesOnly = false; // only the tanks with gallons delivered above 0

    bool isEmpty() const {
        return name.isEmpty() && from.isNull() && to.isNull() && label == Label::Any &&
               !deliveriesOnly;
    }
    bool operator==(const HistoryFilter&) const = default;
};

class LogHistory {
  public:
    // False when the file cannot be read or holds more than MaxHistoryRecords slots;
    // errorString() says why. Filter and sort are kept.
    [[nodiscard]] bool open(const QString& path);
    [[nodiscard]] bool reload() { return open(reader_.fileName()); }

    QString fileName() const { return reader_.fileName(); }
    QString errorString() const { return error_; }

    void setFilter(const HistoryFilter& filter);
    const HistoryFilter& filter() const { return filter_; }
    void setNameFilter(const QString& text);

    // By the column's values, or newest save first (the file backwards) for none.
    void sortBy(std::optional<HistoryColumn> column, Qt::SortOrder order = Qt::AscendingOrder);
    std::optional<HistoryColumn> sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    qint64 rowCount() const;
    // The row, or none when the file no longer holds its slot.
    std::optional<HistoryRow> row(qint64 row);
    // Every row in the order shown, none of them kept: the whole log is read backwards in large
    // blocks, the file's size checked once a block; a filtered or sorted view is read row by
    // row. The visit returns false to stop. False when stopped, or when a read failed or the
    // file no longer held a row.
    [[nodiscard]] bool forEachRow(const std::function<bool(const HistoryRow&)>& visit);

    // The first and the last day of the plausible save dates among the rows shown; none when
    // no row has one, or the keys cannot be read.
    std::optional<std::pair<QDate, QDate>> shownDays();

    qint64 slotCount() const { return reader_.slotCount(); }
    qint64 tailBytes() const { return reader_.tailBytes(); }
    qint64 saveCount() const { return groups_.saveCount(); }
    qint64 flaggedCount() const { return flagged_; }
    // True once a read found the file longer or shorter than when it was opened.
    bool fileChanged() const { return reader_.sizeChanged(); }

  private:
    // Sets order_ and rows_ for the sort and the filter; false when a read failed, and then
    // the view shows no row.
    [[nodiscard]] bool arrange();
    // Forgets what the last file gave; the filter and the sort are kept.
    void forgetFile();
    bool passes(qint64 slot, const std::vector<char>& nameMatches) const;

    LogReader reader_;
    SaveGroups groups_;
    QString error_;
    qint64 flagged_ = 0;
    HistoryFilter filter_;
    std::optional<HistoryColumn> sortColumn_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    // The slot a row shows, and the row a slot makes.
    qint64 slotOfRow(qint64 row) const;
    HistoryRow rowOf(LogSlot slot) const;

    // Made at the first filter or sort after an open, and kept until the next open.
    std::optional<SlotKeys> keys_;
    std::vector<SlotIndex> order_; // every slot in the sorted order, while sorted
    bool arranged_ = false;        // sorted or filtered
    std::vector<SlotIndex> rows_;  // the slots that pass the filter in the order shown
};

// Why an opened file does not look like a delivery log: most of its slots damaged ("40 of 40
// records are damaged"), or too short for a single record. None for a log, an empty one too.
std::optional<QString> NotADeliveryLog(const LogHistory& history);

// The tank name as shown, from the name field's bytes: Windows-1252 to UTF-8, trailing spaces
// removed, and each control character as a visible escape such as \x1B, so that none
// reaches a cell, a terminal or a spreadsheet raw.
QString ShownTankName(std::string_view name);
QString ShownTankName(const logrecord& record);

} // namespace mtbe
