#pragma once
// The rows the history shows, newest save first: every whole slot of log.dat, or only those
// whose tank name holds the filter text. Opening scans the file once for the saves and the
// damaged slots; the rows themselves are read from the file when they are asked for.

#include "history/logreader.h"
#include "history/savegroups.h"

#include <QString>

#include <optional>
#include <vector>

namespace mtbe {

struct HistoryRow {
    LogSlot slot;
    qint64 save = 0;       // 0-based ordinal of its save in the file
    int recordsInSave = 0; // fewer than SaveGroups::RecordsPerSave: a save cut short
};

// Above this many records a file is refused: no calculator writes that many (four per exit),
// and the table's header alone would need gigabytes for the billion slots of a huge sparse
// file.
inline constexpr qint64 MaxHistoryRecords = 10'000'000;

class LogHistory {
  public:
    // False when the file cannot be read or holds more than MaxHistoryRecords slots;
    // errorString() says why. The filter is kept.
    bool open(const QString& path);
    bool reload() { return open(reader_.fileName()); }

    QString fileName() const { return reader_.fileName(); }
    QString errorString() const { return error_; }

    // Case-insensitive; an empty text shows every row.
    void setNameFilter(const QString& text);
    QString nameFilter() const { return filter_; }

    qint64 rowCount() const;
    // The row, or none when the file no longer holds its slot.
    std::optional<HistoryRow> row(qint64 row);

    qint64 slotCount() const { return reader_.slotCount(); }
    qint64 tailBytes() const { return reader_.tailBytes(); }
    qint64 saveCount() const { return groups_.saveCount(); }
    qint64 flaggedCount() const { return flagged_; }
    // True once a read found the file longer or shorter than when it was opened.
    bool fileChanged() const { return reader_.sizeChanged(); }

  private:
    bool scanNames();

    LogReader reader_;
    SaveGroups groups_;
    QString error_;
    qint64 flagged_ = 0;
    QString filter_;
    std::vector<qint64> matches_; // slot indexes in file order, while a filter is set
};

// The tank name of a record as shown: Windows-1252 to UTF-8, trailing spaces removed, and
// each control character as a visible escape such as \x1B, so that none reaches a cell, a
// terminal or a spreadsheet raw.
QString ShownTankName(const logrecord& record);

} // namespace mtbe
