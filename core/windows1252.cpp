/*
 * Converts text between UTF-8 and Windows-1252 one character at a time. Both directions share one
 * table for bytes 0x80 to 0x9F, searched by code point when encoding and indexed by byte when
 * decoding; other codes keep their number.
 */
#include "core/windows1252.h"

#include "core/utf8.h"

#include <array>

namespace mtbe {

namespace {

// Bytes 0x80 to 0x9F; the five bytes the code page leaves undefined keep their C1 control.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// U+20AC sits at index 0 and gives 0x80. U+0080 is in neither the pass-through ranges nor the
// table, so it gives '?'.
char EncodeCodePoint(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

std::string ToWindows1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Character character = DecodeUtf8(utf8);
        bytes += character.valid ? EncodeCodePoint(character.codePoint) : '?';
        utf8.remove_prefix(character.length);
    }
    return bytes;
}

std::string FromWindows1252(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // char may be signed, and a negative value would miss the range test below.
        const auto code = static_cast<unsigned char>(byte);
        const bool highControl = code >= 0x80 && code <= 0x9F;
        AppendUtf8(utf8, highControl ? HighControlRange[code - 0x80] : char32_t{code});
    }
    return utf8;
}

} // namespace mtbe
