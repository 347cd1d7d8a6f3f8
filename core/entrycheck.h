#pragma once
// The entry check of the sixteen number boxes: a text that holds, apart from spaces at its
// two ends, any character other than a digit or a period is replaced by the marker.

#include <string>
#include <string_view>

namespace mtbe {

inline constexpr std::string_view Marker = "enter value";

// The three results of the check, valued as the check is known: 1, 0, and an empty result
// apart from both.
enum class EntryCheck {
    Rejected = 1, // a character that is neither a digit nor a period
    Accepted = 0, // at least one character, every one a digit or a period
    Empty = -1,   // nothing is left after trimming
};

// Trims spaces (only the space character) at both ends of TEXTINPUT in place, then gives
// Rejected at the first character that is neither a digit nor a period, Accepted when every
// character is one, and Empty when nothing is left.
EntryCheck CHKCHR(std::string& TEXTINPUT);

// The change rule: true when a box holding boxText must be set to the marker. The box's
// own text is never trimmed; the check works on a copy.
bool ChangeRuleRejects(std::string_view boxText);

} // namespace mtbe
