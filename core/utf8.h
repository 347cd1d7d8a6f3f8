#pragma once
// Splits UTF-8 text into characters for the entry check and the Windows-1252 encoder.

#include <cstddef>
#include <string_view>

namespace mtbe {

struct Utf8Character {
    char32_t codePoint = 0;
    std::size_t length = 1; // bytes taken from the text, at least 1
    bool valid = false;     // false: a byte that does not start a well-formed character
};

// Decodes the character at the start of a non-empty text. Overlong forms, surrogates and
// code points above U+10FFFF are not valid; an invalid start takes one byte.
Utf8Character DecodeUtf8(std::string_view text);

// Appends the UTF-8 form of a code point up to U+10FFFF.
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace mtbe
