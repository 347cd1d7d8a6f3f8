/*
 * Condenses the log into parallel arrays indexed by slot, in one scan. build() numbers the names
 * and passes each slot's bytes to add(), which pushes the date and the bits. The arrays stay
 * aligned because each slot pushes once to each of them. A failed scan drops what was gathered, so
 * count() is then 0.
 */
#include "history/slotkeys.h"

#include "core/calculation.h"
#include "history/logreader.h"
#include "storage/deliverylog.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace mtbe {

namespace {

struct RawNameHash {
    std::size_t operator()(const SlotKeys::RawName& name) const {
        return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
    }
};

constexpr int NumberCount = 6;
constexpr int GallonsDelivered = 1;
constexpr int AfterPct = 4;

} // namespace

// Decoded from little-endian bytes, so neither alignment nor the host's byte order matters;
// `which` 4 reads 16 bytes past LogNumbersOffset.
float SlotNumber(QByteArrayView bytes, int which) {
    return std::bit_cast<float>(
        qFromLittleEndian<quint32>(bytes.data() + LogNumbersOffset + 4 * which));
}

bool SlotKeys::build(LogReader& reader) {
    *this = SlotKeys();
    const auto reserved = static_cast<std::size_t>(reader.slotCount());
    dates_.reserve(reserved);
    nameIds_.reserve(reserved);
    bits_.reserve(reserved);
    std::unordered_map<RawName, std::uint32_t, RawNameHash> ids;
    const bool read = reader.scanBytes([&](qint64, QByteArrayView bytes) {
        RawName name;
        std::memcpy(name.data(), bytes.data() + LogNameOffset, name.size());
        // The size is taken before the insertion, so a new name's id is its index in names_: the
        // third distinct name gets 2.
        const auto [found, added] = ids.try_emplace(name, static_cast<std::uint32_t>(ids.size()));
        if (added)
            names_.push_back(name);
        nameIds_.push_back(found->second);
        add(bytes);
    });
    if (!read)
        *this = SlotKeys();
    return read;
}

void SlotKeys::add(QByteArrayView bytes) {
    const double date = std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.data()));
    dates_.push_back(date);
    std::uint8_t bits = PlausibleSaveDate(date) ? DatePlausible : 0;
    bool finite = true;
    for (int which = 0; which < NumberCount; ++which)
        finite = finite && std::isfinite(SlotNumber(bytes, which));
    if (finite)
        bits |= NumbersFinite;
    // NaN compares false and leaves the bit clear; positive infinity sets it.
    if (SlotNumber(bytes, GallonsDelivered) > 0)
        bits |= Delivered;
    // The label rests on this number alone, so it can be known while NumbersFinite is unset.
    const float afterpct = SlotNumber(bytes, AfterPct);
    if (std::isfinite(afterpct))
        bits |= LabelKnown | (afterpct >= LabelThreshold ? LabelRequired : 0);
    bits_.push_back(bits);
}

} // namespace mtbe
