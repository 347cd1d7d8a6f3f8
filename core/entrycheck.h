#pragma once
// The entry check of the sixteen number boxes: a text that holds, apart from spaces at its
// two ends, any character other than a digit or a period is replaced by the marker.

#include <optional>
#include <string>
#include <string_view>

namespace mtbe {

inline constexpr std::string_view Marker = "enter value";

// Trims spaces (only the space character) at both ends of TEXTINPUT in place, then gives
// 1 at the first character that is neither a digit nor a period, 0 when every character
// is one, and no value when nothing is left.
std::optional<int> CHKCHR(std::string& TEXTINPUT);

// The change rule: true when a box holding boxText must be set to the marker. The box's
// own text is never trimmed; the check works on a copy.
bool ChangeRuleRejects(std::string_view boxText);

} // namespace mtbe
