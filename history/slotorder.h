#pragma once
// The order of the slots when the history is sorted by a column: by the value the column
// shows (numbers as numbers, names ignoring case, dates in time), rows of equal value newest
// first, and a cell left empty because the slot is damaged last in either direction. A refill
// estimate shown as "Incalculable" comes after every number, before the empty cells, either way.

#include <Qt>

#include <cstdint>
#include <optional>
#include <vector>

namespace mtbe {

enum class HistoryColumn;
class LogReader;
class SaveGroups;
class SlotKeys;

// A slot's index: a log the history opens holds fewer than 2^32 of them.
using SlotIndex = std::uint32_t;

// Slot indexes, one per slot; none when reading the file failed.
[[nodiscard]] std::optional<std::vector<SlotIndex>>
SlotOrder(HistoryColumn column, Qt::SortOrder order, const SlotKeys& keys, const SaveGroups& groups,
          LogReader& reader);

} // namespace mtbe
