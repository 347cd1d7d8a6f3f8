#include "history/slotorder.h"

#include "history/historycolumns.h"
#include "history/logreader.h"
#include "history/savegroups.h"
#include "history/slotkeys.h"

#include "core/calculation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace mtbe {

namespace {

// Keys compare as unsigned integers; an empty cell has the largest, a refill estimate shown as
// "Incalculable" the next: after every number in either direction.
using Key = std::uint64_t;
constexpr Key Empty = ~Key{0};
constexpr Key Incalculable = Empty - 1;
// Every percentage shown as "less than 0.6" is one value, below every number shown.
constexpr Key BelowThreshold = 0;

// An order-preserving map of a finite IEEE number onto the integers below Empty.
template <typename Number> Key NumberKey(Number value) {
    if (!std::isfinite(value))
        return Empty;
    using Bits = std::conditional_t<sizeof(Number) == 8, std::uint64_t, std::uint32_t>;
    const Bits bits = std::bit_cast<Bits>(value);
    const Bits sign = Bits{1} << (sizeof(Bits) * 8 - 1);
    return (bits & sign) ? Key(Bits(~bits)) : Key(bits | sign);
}

constexpr int RefillsNumber = 0;
constexpr int AfterPctNumber = 4;
constexpr int DeliveredPctNumber = 5;

// The key of the value a number column shows, from the slot's bytes.
Key ShownNumberKey(HistoryColumn column, int which, QByteArrayView bytes) {
    const float value = SlotNumber(bytes, which);
    if (column == HistoryColumn::AfterPct && std::isfinite(value) && value < LabelThreshold)
        return BelowThreshold;
    if (column == HistoryColumn::Refills) {
        const std::optional<bool> incalculable =
            RefillsIncalculable(SlotNumber(bytes, DeliveredPctNumber));
        if (!incalculable)
            return Empty;
        if (*incalculable)
            return Incalculable;
    }
    return NumberKey(value);
}

// Which of a slot's six numbers a number column shows.
std::optional<int> NumberIndex(HistoryColumn column) {
    switch (column) {
    case HistoryColumn::Refills:
        return RefillsNumber;
    case HistoryColumn::GallonsDelivered:
        return 1;
    case HistoryColumn::GallonsRemaining:
        return 2;
    case HistoryColumn::BeforePct:
        return 3;
    case HistoryColumn::AfterPct:
        return AfterPctNumber;
    case HistoryColumn::DeliveredPct:
        return DeliveredPctNumber;
    default:
        return std::nullopt;
    }
}

// The rank of each distinct name as the Tank column sorts them: ignoring case first.
std::vector<Key> NameRanks(const SlotKeys& keys) {
    std::vector<QString> shown;
    for (const SlotKeys::RawName& raw : keys.names())
        shown.push_back(ShownTankName(std::string_view(raw.data(), raw.size())));
    std::vector<std::size_t> sorted(shown.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        const int folded = shown[a].compare(shown[b], Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : shown[a] < shown[b];
    });
    // Names shown alike (a control byte and its escape typed out) share a rank, so their rows
    // stay newest first like any equal values.
    std::vector<Key> ranks(shown.size());
    Key rank = 0;
    for (std::size_t place = 0; place < sorted.size(); ++place) {
        if (place > 0 && shown[sorted[place]] != shown[sorted[place - 1]])
            ++rank;
        ranks[sorted[place]] = rank;
    }
    return ranks;
}

// The Check column's text follows from three facts about a slot; each of their few
// combinations is ranked once by the text the column shows for it.
class CheckRanks {
  public:
    CheckRanks() {
        std::vector<QString> texts;
        for (int combination = 0; combination < Combinations; ++combination)
            texts.push_back(CellText(RowOf(combination), HistoryColumn::Check, DateForm::Iso));
        std::vector<QString> sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        for (int combination = 0; combination < Combinations; ++combination)
            ranks_[combination] = static_cast<Key>(
                std::lower_bound(sorted.begin(), sorted.end(), texts[combination]) -
                sorted.begin());
    }

    Key rank(bool datePlausible, bool numbersFinite, int recordsInSave) const {
        return ranks_[Combination(datePlausible, numbersFinite, recordsInSave)];
    }

  private:
    static constexpr int Sizes = SaveGroups::RecordsPerSave + 1;
    static constexpr int Combinations = 4 * Sizes;

    static int Combination(bool datePlausible, bool numbersFinite, int recordsInSave) {
        return ((datePlausible ? 2 : 0) + (numbersFinite ? 1 : 0)) * Sizes + recordsInSave;
    }
    static HistoryRow RowOf(int combination) {
        HistoryRow row;
        row.recordsInSave = combination % Sizes;
        row.slot.numbersFinite = combination / Sizes % 2 == 1;
        row.slot.datePlausible = combination / Sizes / 2 == 1;
        return row;
    }

    std::array<Key, Combinations> ranks_{};
};

std::optional<std::vector<Key>> ColumnKeys(HistoryColumn column, const SlotKeys& keys,
                                           const SaveGroups& groups, LogReader& reader) {
    const qint64 count = keys.count();
    std::vector<Key> result(static_cast<std::size_t>(count));
    if (const std::optional<int> which = NumberIndex(column)) {
        const bool read = reader.scanBytes([&](qint64 slot, QByteArrayView bytes) {
            if (slot < count)
                result[static_cast<std::size_t>(slot)] = ShownNumberKey(column, *which, bytes);
        });
        if (!read)
            return std::nullopt;
        return result;
    }
    const std::vector<Key> ranks =
        column == HistoryColumn::Tank ? NameRanks(keys) : std::vector<Key>();
    const CheckRanks checks;
    for (qint64 slot = 0; slot < count; ++slot) {
        Key& key = result[static_cast<std::size_t>(slot)];
        switch (column) {
        case HistoryColumn::Saved:
            key = NumberKey(keys.saveDate(slot));
            break;
        case HistoryColumn::Tank:
            key = ranks[keys.nameId(slot)];
            break;
        case HistoryColumn::Label:
            key = keys.labelKnown(slot) ? Key(keys.labelRequired(slot)) : Empty;
            break;
        case HistoryColumn::Save:
            key = static_cast<Key>(groups.saveOf(slot));
            break;
        case HistoryColumn::Check:
            key = checks.rank(keys.datePlausible(slot), keys.numbersFinite(slot),
                              groups.recordsInSaveOf(slot));
            break;
        default: // Record
            key = static_cast<Key>(slot);
            break;
        }
    }
    return result;
}

// Least significant digit first radix sort on the key, 16 bits a pass: stable, linear in the
// number of items, and a pass is skipped where every key has the same digit.
template <typename Item, typename KeyOf>
void SortStable(std::vector<Item>& items, KeyOf keyOf, int keyBits) {
    std::vector<Item> buffer(items.size());
    for (int shift = 0; shift < keyBits; shift += 16) {
        std::vector<std::size_t> starts(1 << 16, 0);
        for (const Item& item : items)
            ++starts[(keyOf(item) >> shift) & 0xFFFF];
        if (std::find(starts.begin(), starts.end(), items.size()) != starts.end())
            continue;
        std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t{0});
        for (const Item& item : items)
            buffer[starts[(keyOf(item) >> shift) & 0xFFFF]++] = item;
        items.swap(buffer);
    }
}

// Stable in the order the items come in. Dates, saves and records grow along the file, so
// for them the items often come sorted already, or backwards: both take one pass.
template <typename Item, typename KeyOf>
void SortItems(std::vector<Item>& items, KeyOf keyOf, int keyBits) {
    const auto before = [&](const Item& a, const Item& b) { return keyOf(a) < keyOf(b); };
    if (std::is_sorted(items.begin(), items.end(), before))
        return;
    if (std::is_sorted(items.rbegin(), items.rend(), before)) {
        std::reverse(items.begin(), items.end());
        // Equal keys stay in the order they came in.
        for (auto run = items.begin(); run != items.end();) {
            const auto end = std::find_if(
                run, items.end(), [&](const Item& item) { return keyOf(item) != keyOf(*run); });
            std::reverse(run, end);
            run = end;
        }
        return;
    }
    SortStable(items, keyOf, keyBits);
}

// The key of a column for a sort in either direction: the keys from `last` on (an empty cell,
// "Incalculable") stay last.
Key Directed(Key key, Qt::SortOrder order, Key last) {
    return order == Qt::DescendingOrder && key < last ? last - 1 - key : key;
}

constexpr Key Empty32 = 0xFFFF'FFFF;
constexpr Key Incalculable32 = Empty32 - 1;

Key Narrowed(Key key) {
    switch (key) {
    case Empty:
        return Empty32;
    case Incalculable:
        return Incalculable32;
    default:
        return key;
    }
}

// Where every key fits in 32 bits (each column but the save date), a key and the item's place
// among the slots, newest first, share one number: half the memory of a key and a slot apart.
std::vector<SlotIndex> OrderOfNarrowKeys(std::vector<Key> keys, Qt::SortOrder order) {
    const std::size_t count = keys.size();
    std::reverse(keys.begin(), keys.end()); // newest first among equals
    for (std::size_t place = 0; place < count; ++place) {
        keys[place] = Directed(Narrowed(keys[place]), order, Incalculable32) << 32 | place;
    }
    SortItems(
        keys, [](Key packed) { return packed >> 32; }, 32);
    std::vector<SlotIndex> ordered(count);
    for (std::size_t at = 0; at < count; ++at)
        ordered[at] = static_cast<SlotIndex>(count - 1 - (keys[at] & Empty32));
    return ordered;
}

// Keys of 64 bits (save dates) stay where they are; the slots are sorted by them.
std::vector<SlotIndex> OrderOfWideKeys(std::vector<Key> keys, Qt::SortOrder order) {
    for (Key& key : keys)
        key = Directed(key, order, Incalculable);
    std::vector<SlotIndex> ordered(keys.size());
    for (std::size_t place = 0; place < ordered.size(); ++place) // newest first among equals
        ordered[place] = static_cast<SlotIndex>(ordered.size() - 1 - place);
    SortItems(
        ordered, [&](SlotIndex slot) { return keys[slot]; }, 64);
    return ordered;
}

} // namespace

std::optional<std::vector<SlotIndex>> SlotOrder(HistoryColumn column, Qt::SortOrder order,
                                                const SlotKeys& keys, const SaveGroups& groups,
                                                LogReader& reader) {
    std::optional<std::vector<Key>> columnKeys = ColumnKeys(column, keys, groups, reader);
    if (!columnKeys)
        return std::nullopt;
    const bool narrow = std::all_of(columnKeys->begin(), columnKeys->end(), [](Key key) {
        return key >= Incalculable || key < Incalculable32;
    });
    if (narrow)
        return OrderOfNarrowKeys(std::move(*columnKeys), order);
    return OrderOfWideKeys(std::move(*columnKeys), order);
}

} // namespace mtbe
