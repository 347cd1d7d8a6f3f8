/*
 * Decides which slots of one log are shown and in what order, while the records stay in the file
 * and are read through reader_. open() scans the file once to group slots into saves and count the
 * flagged ones; arrange() then derives order_ from the sort and rows_ from the filter. With
 * neither set, both lists stay unused and rows count backwards from the last slot. rowCount() and
 * slotOfRow() choose among these cases by the same tests, so a change to one needs the other. The
 * keys for sorting and filtering are built when first needed and kept until the file is forgotten.
 */
#include "history/loghistory.h"

#include "core/windows1252.h"
#include "history/slotorder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace mtbe {

// arrange() narrows slot numbers to SlotIndex without a check; this assertion and the limit in
// open() make that lossless.
static_assert(MaxHistoryRecords <= std::numeric_limits<SlotIndex>::max(),
              "a slot index of the history must hold every slot it opens");

namespace {

// C0 controls, DEL, and the C1 controls that Windows-1252's five undefined bytes decode to.
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Save dates compared in whole milliseconds, as the Saved column shows them.
qint64 SaveMillisecond(double savedat) {
    // The date must be finite, as llround() has no defined result for NaN or infinity; passes()
    // tests that first.
    return std::llround(savedat * static_cast<double>(MillisecondsPerDay));
}

qint64 DayStart(const QDate& date) {
    // On the same scale as SaveMillisecond(), with the epoch's midnight as 0, so the two can be
    // compared directly.
    return SaveDateEpoch.daysTo(date) * MillisecondsPerDay;
}

} // namespace

// Spaces at the end are dropped, so a name of nothing but spaces comes out empty. A control
// character is spelled out: 0x07 becomes \x07. The name filter searches this shown text, not the
// raw bytes.
QString ShownTankName(std::string_view name) {
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    const QString decoded = QString::fromStdString(FromWindows1252(name));
    QString shown;
    for (const QChar c : decoded) {
        if (IsControl(c.unicode()))
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

std::optional<QString> NotADeliveryLog(const LogHistory& history) {
    if (history.slotCount() == 0 && history.tailBytes() > 0)
        return QStringLiteral("its %1 bytes are not one whole record").arg(history.tailBytes());
    // More than half must be flagged: 3 of 5 is enough, 2 of 4 is not. An empty file gives 0 > 0
    // and raises no objection.
    if (history.flaggedCount() * 2 > history.slotCount())
        return QStringLiteral("%L1 of %L2 records are damaged")
            .arg(history.flaggedCount())
            .arg(history.slotCount());
    return std::nullopt;
}

QString ShownTankName(const logrecord& record) {
    return ShownTankName(std::string_view(record.tankname));
}

// Filter and sort are left alone, so the next file opens with the same ones applied.
void LogHistory::forgetFile() {
    groups_.clear();
    flagged_ = 0;
    keys_.reset();
    order_ = {};
    rows_.clear();
    arranged_ = false;
}

bool LogHistory::open(const QString& path) {
    forgetFile();
    error_.clear();
    if (!reader_.open(path)) {
        error_ = reader_.errorString();
        return false;
    }
    // Checked before the scan, so an oversized file is turned away without being read through.
    if (reader_.slotCount() > MaxHistoryRecords) {
        error_ = QStringLiteral("it holds %L1 records, more than the %L2 the history can show; "
                                "it is not a delivery log, or it is damaged")
                     .arg(reader_.slotCount())
                     .arg(MaxHistoryRecords);
        reader_.close();
        return false;
    }
    const bool scanned = reader_.scan([this](const LogSlot& slot) {
        groups_.append(slot);
        flagged_ += slot.flagged() ? 1 : 0;
    });
    if (!scanned || !arrange()) {
        error_ = reader_.errorString();
        reader_.close();
        forgetFile();
        return false;
    }
    return true;
}

void LogHistory::setFilter(const HistoryFilter& filter) {
    // Sort order and keys stay valid under a new filter, so arrange() just picks the rows again.
    filter_ = filter;
    // Ignored: a read that fails leaves the view arranged with no row, which is all it can show.
    std::ignore = arrange();
}

void LogHistory::setNameFilter(const QString& text) {
    HistoryFilter filter = filter_;
    filter.name = text;
    setFilter(filter);
}

void LogHistory::sortBy(std::optional<HistoryColumn> column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    order_ = {};             // its memory too: a sort of millions of slots needs it again
    std::ignore = arrange(); // as in setFilter()
}

bool LogHistory::arrange() {
    rows_.clear();
    // Set before anything below can fail: after a failed read rowCount() then looks at the empty
    // lists and not at the whole file.
    arranged_ = sortColumn_ || !filter_.isEmpty();
    if (!arranged_)
        return true;
    if (!keys_) {
        keys_.emplace();
        if (!keys_->build(reader_)) {
            // A half-built set of keys is dropped, so the next call tries again.
            keys_.reset();
            return false;
        }
    }
    if (sortColumn_ && order_.empty() && keys_->count() > 0) {
        std::optional<std::vector<SlotIndex>> sorted =
            SlotOrder(*sortColumn_, sortOrder_, *keys_, groups_, reader_);
        if (!sorted)
            return false;
        order_ = std::move(*sorted);
    }
    if (filter_.isEmpty())
        return true; // sorted only: the rows are order_

    // Each distinct name is compared once: a log holds a handful of them.
    std::vector<char> nameMatches(keys_->names().size(), 1);
    if (!filter_.name.isEmpty()) {
        for (std::size_t id = 0; id < nameMatches.size(); ++id) {
            const SlotKeys::RawName& raw = keys_->names()[id];
            nameMatches[id] = ShownTankName(std::string_view(raw.data(), raw.size()))
                                  .contains(filter_.name, Qt::CaseInsensitive);
        }
    }
    const qint64 count = keys_->count();
    for (qint64 position = 0; position < count; ++position) {
        // Unsorted, positions 0, 1, 2 of five slots give slots 4, 3, 2: the newest comes first.
        const qint64 slot =
            sortColumn_ ? order_[static_cast<std::size_t>(position)] : count - 1 - position;
        if (passes(slot, nameMatches))
            rows_.push_back(static_cast<SlotIndex>(slot));
    }
    return true;
}

bool LogHistory::passes(qint64 slot, const std::vector<char>& nameMatches) const {
    if (!nameMatches[keys_->nameId(slot)])
        return false;
    if (!filter_.from.isNull() || !filter_.to.isNull()) {
        const double date = keys_->saveDate(slot);
        // Without a usable date a record fails as soon as either limit is set.
        if (!std::isfinite(date))
            return false;
        const qint64 at = SaveMillisecond(date);
        if (!filter_.from.isNull() && at < DayStart(filter_.from))
            return false;
        // The last day counts in full: a limit of 2024-12-31 admits everything before midnight of
        // 2025-01-01.
        if (!filter_.to.isNull() && at >= DayStart(filter_.to.addDays(1)))
            return false;
    }
    if (filter_.deliveriesOnly && !keys_->delivered(slot))
        return false;
    switch (filter_.label) {
    case HistoryFilter::Label::Any:
        return true;
    case HistoryFilter::Label::Required:
        // A record whose label state is unknown matches neither yes nor no; it appears under Any
        // alone.
        return keys_->labelKnown(slot) && keys_->labelRequired(slot);
    case HistoryFilter::Label::NotRequired:
        return keys_->labelKnown(slot) && !keys_->labelRequired(slot);
    }
    return true;
}

qint64 LogHistory::rowCount() const {
    if (!arranged_)
        return groups_.recordCount();
    return static_cast<qint64>(filter_.isEmpty() ? order_.size() : rows_.size());
}

qint64 LogHistory::slotOfRow(qint64 row) const {
    if (!arranged_)
        return groups_.recordCount() - 1 - row;
    return (filter_.isEmpty() ? order_ : rows_)[static_cast<std::size_t>(row)];
}

// Empty both for a row out of range and for a slot that could not be read.
std::optional<HistoryRow> LogHistory::row(qint64 row) {
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const qint64 index = slotOfRow(row);
    std::optional<LogSlot> slot = reader_.slot(index);
    if (!slot)
        return std::nullopt;
    return rowOf(std::move(*slot));
}

std::optional<std::pair<QDate, QDate>> LogHistory::shownDays() {
    if (!keys_) {
        keys_.emplace();
        if (!keys_->build(reader_)) {
            keys_.reset();
            return std::nullopt;
        }
    }
    std::optional<double> first;
    std::optional<double> last;
    const qint64 rows = rowCount();
    for (qint64 row = 0; row < rows; ++row) {
        const qint64 slot = slotOfRow(row);
        // One damaged date would otherwise stretch the range by years.
        if (!keys_->datePlausible(slot))
            continue;
        const double date = keys_->saveDate(slot);
        first = std::min(first.value_or(date), date);
        last = std::max(last.value_or(date), date);
    }
    if (!first)
        return std::nullopt;
    return std::pair{WallTimeFromSaveDate(*first)->date, WallTimeFromSaveDate(*last)->date};
}

HistoryRow LogHistory::rowOf(LogSlot slot) const {
    // Copied first: braces are evaluated left to right, so the slot has been moved from before the
    // other two values are worked out.
    const qint64 index = slot.index;
    return HistoryRow{std::move(slot), groups_.saveOf(index), groups_.recordsInSaveOf(index)};
}

// False means that a read failed or that visit() asked to stop; the caller cannot tell which from
// the result.
bool LogHistory::forEachRow(const std::function<bool(const HistoryRow&)>& visit) {
    if (arranged_) {
        for (qint64 r = 0; r < rowCount(); ++r) {
            const std::optional<HistoryRow> shown = row(r);
            if (!shown || !visit(*shown))
                return false;
        }
        return true;
    }
    // Unarranged rows are the file backwards, so one backward scan yields the same order as row()
    // without fetching each slot singly.
    return reader_.scanBytes(
        [&](qint64 index, QByteArrayView bytes) { return visit(rowOf(ReadLogSlot(index, bytes))); },
        LogReader::Order::NewestFirst);
}

} // namespace mtbe
