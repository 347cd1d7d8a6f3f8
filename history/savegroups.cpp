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
    const bool joins = open_ && slot.datePlausible &&
                       WithinAMinute(std::min(earliest_, date), std::max(latest_, date));
    const qint64 index = recordCount_++;
    if (index % 64 == 0) {
        starts_.push_back(0);
        savesBefore_.push_back(saveCount_);
    }
    if (joins) {
        earliest_ = std::min(earliest_, date);
        latest_ = std::max(latest_, date);
        return;
    }
    starts_.back() |= std::uint64_t{1} << (index % 64);
    ++saveCount_;
    open_ = slot.datePlausible;
    earliest_ = latest_ = date;
}

qint64 SaveGroups::saveOf(qint64 index) const {
    const std::size_t word = static_cast<std::size_t>(index / 64);
    const int bit = static_cast<int>(index % 64);
    const std::uint64_t upToIndex = starts_[word] & (~std::uint64_t{0} >> (63 - bit));
    return savesBefore_[word] + std::popcount(upToIndex) - 1;
}

} // namespace mtbe
