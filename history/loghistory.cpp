#include "history/loghistory.h"

#include "core/windows1252.h"

#include <string_view>
#include <unordered_map>

namespace mtbe {

namespace {

// C0 controls, DEL, and the C1 controls that Windows-1252's five undefined bytes decode to.
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString ShownTankName(const logrecord& record) {
    std::string_view name = record.tankname;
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

bool LogHistory::open(const QString& path) {
    groups_.clear();
    flagged_ = 0;
    matches_.clear();
    error_.clear();
    if (!reader_.open(path)) {
        error_ = reader_.errorString();
        return false;
    }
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
    if (!scanned || !scanNames()) {
        error_ = reader_.errorString();
        reader_.close();
        groups_.clear();
        flagged_ = 0;
        matches_.clear();
        return false;
    }
    return true;
}

void LogHistory::setNameFilter(const QString& text) {
    filter_ = text;
    if (!scanNames())
        matches_.clear();
}

bool LogHistory::scanNames() {
    matches_.clear();
    if (filter_.isEmpty())
        return true;
    // A log holds a handful of distinct names, so each one is decoded and compared once.
    std::unordered_map<std::string, bool> known;
    return reader_.scan([&](const LogSlot& slot) {
        auto found = known.find(slot.record.tankname);
        if (found == known.end()) {
            if (known.size() >= 4096)
                known.clear(); // a garbage file can hold a different name in every slot
            const bool match = ShownTankName(slot.record).contains(filter_, Qt::CaseInsensitive);
            found = known.emplace(slot.record.tankname, match).first;
        }
        if (found->second)
            matches_.push_back(slot.index);
    });
}

qint64 LogHistory::rowCount() const {
    if (filter_.isEmpty())
        return groups_.recordCount();
    return static_cast<qint64>(matches_.size());
}

std::optional<HistoryRow> LogHistory::row(qint64 row) {
    const qint64 count = rowCount();
    if (row < 0 || row >= count)
        return std::nullopt;
    const qint64 newestFirst = count - 1 - row;
    const qint64 index =
        filter_.isEmpty() ? newestFirst : matches_[static_cast<std::size_t>(newestFirst)];
    std::optional<LogSlot> slot = reader_.slot(index);
    if (!slot)
        return std::nullopt;
    return HistoryRow{*slot, groups_.saveOf(index), groups_.recordsInSaveOf(index)};
}

} // namespace mtbe
