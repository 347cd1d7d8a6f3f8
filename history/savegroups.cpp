/*
 * Assigns records to saves as they are appended, deciding from the state of the last save alone.
 * What remains is a start bit per record and a running count per 64 records, from which the
 * queries work out their answers. They hold only for indexes already appended.
 */
#include "history/savegroups.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace mtbe {

namespace {

constexpr long long Minute = 60'000;

bool WithinAMinute(double earliest, double latest) {
    // In whole milliseconds, so that two clock readings exactly a minute apart still count.
    return std::llround((latest - earliest) * static_cast<double>(MillisecondsPerDay)) <= Minute;
}

} // namespace

void SaveGroups::clear() {
    *this = SaveGroups();
}

void SaveGroups::append(const LogSlot& slot) {
    const double date = slot.record.savedat;
    // The whole span is tested, not the gap to the previous record: of records at 0, 40 and 80
    // seconds, the third starts a new save.
    const bool joins = open_ && slot.datePlausible && inLastSave_ < RecordsPerSave &&
                       WithinAMinute(std::min(earliest_, date), std::max(latest_, date));
    const qint64 index = recordCount_++;
    if (index % 64 == 0) {
        starts_.push_back(0);
        savesBefore_.push_back(saveCount_);
    }
    if (joins) {
        earliest_ = std::min(earliest_, date);
        latest_ = std::max(latest_, date);
        ++inLastSave_;
        return;
    }
    starts_.back() |= std::uint64_t{1} << (index % 64);
    ++saveCount_;
    inLastSave_ = 1;
    open_ = slot.datePlausible;
    earliest_ = latest_ = date;
}

bool SaveGroups::startsSave(qint64 index) const {
    return (starts_[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1;
}

int SaveGroups::recordsInSaveOf(qint64 index) const {
    // Stops at record 0 at the latest, which starts a save because open_ is false at first.
    qint64 first = index;
    while (!startsSave(first))
        --first;
    qint64 end = index + 1;
    while (end < recordCount_ && !startsSave(end))
        ++end;
    return static_cast<int>(end - first);
}

qint64 SaveGroups::saveOf(qint64 index) const {
    const std::size_t word = static_cast<std::size_t>(index / 64);
    const int bit = static_cast<int>(index % 64);
    // Keeps bits 0 to bit. For record 66 with 20 earlier saves and bits 0 and 2 set, the result is
    // 20 + 2 - 1 = 21.
    const std::uint64_t upToIndex = starts_[word] & (~std::uint64_t{0} >> (63 - bit));
    return savesBefore_[word] + std::popcount(upToIndex) - 1;
}

} // namespace mtbe
