#pragma once
// The per-tank state of the four columns of the calculation screen. "Calculate" writes it,
// the load at start fills it from previous.txt and the exit save reads it; nothing else.

#include <array>
#include <string>

namespace mtbe {

inline constexpr int TankCount = 4;

// Seven arrays of four, one per field, all indexed by the column (0 is the leftmost).
// Names are UTF-8. Every number is a single, whatever precision a computation used.
struct tankset {
    std::array<std::string, TankCount> tankname{};
    std::array<float, TankCount> refills{};
    std::array<float, TankCount> gallonsdelivered{};
    std::array<float, TankCount> gallonsremaining{};
    std::array<float, TankCount> beforepct{};
    std::array<float, TankCount> afterpct{};
    std::array<float, TankCount> deliveredpct{};
};

// One tank: the seven entries of a tankset that share an index, by reference.
struct tankrecord {
    std::string& tankname;
    float& refills;
    float& gallonsdelivered;
    float& gallonsremaining;
    float& beforepct;
    float& afterpct;
    float& deliveredpct;
};

tankrecord TankRecord(tankset& tanks, int index);

} // namespace mtbe
