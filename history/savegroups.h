#pragma once
// Which records belong to one save: consecutive records in file order whose dates all lie
// within a minute of each other, normally the four of one exit. A record without a plausible
// date is a save of its own. One bit per record, so a log of millions costs little.

#include "history/logslot.h"

#include <cstdint>
#include <vector>

namespace mtbe {

class SaveGroups {
  public:
    void clear();
    // Records must come in file order, from index 0 on.
    void append(const LogSlot& slot);

    qint64 recordCount() const { return recordCount_; }
    qint64 saveCount() const { return saveCount_; }
    // 0-based ordinal of the save that holds record `index` (below recordCount()).
    qint64 saveOf(qint64 index) const;

  private:
    std::vector<std::uint64_t> starts_; // bit i set: record i starts a save
    std::vector<qint64> savesBefore_;   // per word of starts_: saves started in earlier words
    qint64 recordCount_ = 0;
    qint64 saveCount_ = 0;
    bool open_ = false; // the last save can take more records
    double earliest_ = 0;
    double latest_ = 0;
};

} // namespace mtbe
