#pragma once
// "Calculate": the five texts of each column -> the tank records updated in place and, per
// column, the ordered list of changes the screen writes into that column's boxes.

#include "core/tankset.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mtbe {

// Colours are 0x00BBGGRR.
inline constexpr std::uint32_t LightGreen = 0x0080FF80;
inline constexpr std::uint32_t LightYellow = 0x0080FFFF;
inline constexpr float LabelThreshold = 0.6f;

// The boxes of one column that a calculation can change (Line 2 to Line 5, then the
// after-delivery, refills and label rows).
enum class ColumnBox { Text1, Text2, Text3, Text4, Text5, Text6, text7 };

struct ScreenChange {
    enum class Kind { Text, BackColor };
    ColumnBox box;
    Kind kind;
    std::string text;        // for Kind::Text
    std::uint32_t color = 0; // for Kind::BackColor, 0x00BBGGRR

    bool operator==(const ScreenChange&) const = default;
};

using ScreenChanges = std::vector<ScreenChange>;

// The texts of one column as its boxes hold them: Line 1 (name) to Line 5.
struct ColumnTexts {
    std::string Text0, Text1, Text2, Text3, Text4;
};

// One tank: stores the four numbers read from the Line 2 to Line 5 texts and, for a tank
// with a delivery, its results; gives the column's screen changes (none without a delivery).
// The texts are ones Calculate lets through: none reads as negative or beyond the single range.
ScreenChanges CalculateTank(const std::string& line2, const std::string& line3,
                            const std::string& line4, const std::string& line5, tankrecord tank);

// The Calculate loop over columns 0 to 3: copies each name, skips a column holding the
// marker (or a number beyond the single range or below 0, which gets the marker), calculates
// the rest.
std::array<ScreenChanges, TankCount> Calculate(const std::array<ColumnTexts, TankCount>& columns,
                                               tankset& tanks);

} // namespace mtbe
