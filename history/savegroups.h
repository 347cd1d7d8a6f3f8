#pragma once
// Which records belong to one save: up to four consecutive records in file order (an exit
// writes tanks 1 to 4 in turn) whose dates all lie within a minute of each other. Two exits
// a few seconds apart are two saves; a save cut short by a crash holds fewer than four. A
// record without a plausible date is a save of its own. One bit per record, so a log of
// millions costs little.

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
    // How many records the save that holds record `index` has, 1 to RecordsPerSave.
    int recordsInSaveOf(qint64 index) const;

    static constexpr int RecordsPerSave = 4;

  private:
    bool startsSave(qint64 index) const;

    std::vector<std::uint64_t> starts_; // bit i set: record i starts a save
    std::vector<qint64> savesBefore_;   // per word of starts_: saves started in earlier words
    qint64 recordCount_ = 0;
    qint64 saveCount_ = 0;
    int inLastSave_ = 0; // records of the last save so far
    bool open_ = false;  // the last save can take more records
    double earliest_ = 0;
    double latest_ = 0;
};

} // namespace mtbe
