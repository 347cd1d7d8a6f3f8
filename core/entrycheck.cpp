/*
 * Decides whether a box text can be a number entry by trimming it, then testing the single-byte
 * code of one decoded UTF-8 character after another.
 */
#include "core/entrycheck.h"

#include "core/conversions.h"
#include "core/utf8.h"

namespace mtbe {

namespace {

void TrimSpaces(std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
}

} // namespace

EntryCheck CHKCHR(std::string& TEXTINPUT) {
    TrimSpaces(TEXTINPUT);
    EntryCheck result = EntryCheck::Empty;
    std::string_view rest = TEXTINPUT;
    while (!rest.empty()) {
        // The loop moves on by this length, so it must be at least 1 even for malformed bytes.
        const std::size_t length = DecodeUtf8(rest).length;
        const int code = CharCode(rest.substr(0, length));
        rest.remove_prefix(length);
        const bool digit = code > 47 && code < 58;
        const bool period = code == 46;
        if (!digit && !period)
            return EntryCheck::Rejected;
        // Periods are not counted: "1.2.3" and a lone "." are both accepted.
        result = EntryCheck::Accepted;
    }
    return result;
}

bool ChangeRuleRejects(std::string_view boxText) {
    std::string copy(boxText);
    return CHKCHR(copy) == EntryCheck::Rejected;
}

} // namespace mtbe
