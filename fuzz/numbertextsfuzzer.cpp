// Arbitrary singles through the texts the program writes for numbers: the after-delivery row
// and previous.txt ("0.00", "###0.00"), Line 5 at the load (plain) and the refills row
// (signed). Each text has its fixed form, passes where it must the entry check, and reads
// back close to the value, or exactly where the program relies on it.

#include "core/conversions.h"
#include "core/entrycheck.h"
#include "fuzz/invariant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool holds, const char* what, float value, const std::string& text) {
    if (!holds) {
        char number[32];
        // Nine significant digits are enough to identify any single exactly, so the failing value
        // can be rebuilt from the message.
        std::snprintf(number, sizeof number, "%.9g", value);
        fuzzcheck::InvariantBroken("for " + std::string(number) + " (\"" + text + "\")", what);
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Joins the digits on both sides of the period and drops the zeros at the two ends. "0.00120"
// becomes 000120 and counts 2, and "1500" counts 2 as well.
std::size_t significantDigits(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (isDigit(c))
            digits += c;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    const auto last = digits.find_last_not_of('0');
    return last - first + 1;
}

void checkPattern(float value) {
    const std::string text = mtbe::PatternNumberText(value, "0.00");
    require(text == mtbe::PatternNumberText(value, "###0.00"), "the two patterns differ", value,
            text);
    // The bool from starts_with serves as the offset: 1 skips a minus sign, 0 keeps the whole
    // text.
    const std::string_view unsignedText = std::string_view(text).substr(text.starts_with('-'));
    const auto point = unsignedText.find('.');
    require(point != std::string_view::npos && allDigits(unsignedText.substr(0, point)) &&
                unsignedText.size() - point == 3 && allDigits(unsignedText.substr(point + 1)),
            "not digits, a period and two digits", value, text);
    // A period at index 1 allows the single zero of "0.05", while "05.00" has its period at index
    // 2 and fails.
    require(point == 1 || unsignedText[0] != '0', "a leading zero before other digits", value,
            text);
    // Negative zero also meets this condition, so it too must be written without a minus sign.
    if (value >= 0)
        require(!text.starts_with('-') && !mtbe::ChangeRuleRejects(text),
                "a percentage text that fails the entry check", value, text);
    // Seven significant digits reach the second decimal below 100,000.
    if (std::fabs(value) < 1e5f)
        require(std::fabs(std::fabs(mtbe::NumberFromText(unsignedText)) - std::fabs(value)) <=
                    0.005 + 1e-6 * std::fabs(value),
                "not the value rounded to two decimals", value, text);
}

// Expects a finite value above 0, as the caller ensures; the relative tolerance at the end would
// be negative for a value below 0.
void checkPlain(float value) {
    const std::string text = mtbe::PlainNumberText(value);
    require(text.find_first_not_of("0123456789.") == std::string::npos &&
                std::count(text.begin(), text.end(), '.') <= 1,
            "not plain digits with at most one period", value, text);
    // Whole numbers such as "1500" may end in zeros, so the ending is checked just for texts with
    // a period: "0.5" passes, ".5" and "0.50" do not.
    if (text.find('.') != std::string::npos)
        require(text.back() != '0' && text.back() != '.' && text.front() != '.',
                "a trailing zero or point, or no 0 before the point", value, text);
    require(significantDigits(text) <= 7, "more than seven significant digits", value, text);
    require(!mtbe::ChangeRuleRejects(text), "Line 5 text fails the entry check", value, text);
    // The shortest digits that give the single back, or seven significant digits of it.
    const double back = mtbe::NumberFromText(text);
    // Rounding to seven significant digits errs most, relative to the value, near 1.000000, where
    // half a unit of the last digit is 5e-7.
    require(static_cast<float>(back) == value || std::fabs(back - value) <= 5e-7 * value,
            "does not read back as the value", value, text);
}

void checkSigned(float value) {
    const std::string text = mtbe::SignedNumberText(value);
    // The size test comes first so that the sign position and at least one digit exist before they
    // are read.
    require(text.size() > 1 && (text[0] == ' ' || text[0] == '-') && allDigits(text.substr(1)),
            "not a sign position and digits", value, text);
    // Negative zero is not below 0, so its sign position must hold a space.
    require((text[0] == '-') == (value < 0), "the sign position is wrong", value, text);
    const float back = static_cast<float>(mtbe::NumberFromText(text.substr(1)));
    // Magnitudes are compared because the sign position was cut off before the reading and has
    // been checked above.
    require(std::fabs(back) == std::fabs(value), "does not read back as the same single", value,
            text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t raw = 0;
    // A shorter input leaves the remaining bytes of raw at 0; from a longer one the first four
    // bytes count.
    std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
    const float value = std::bit_cast<float>(raw);
    if (!std::isfinite(value))
        return 0;
    checkPattern(value);
    if (value > 0)
        checkPlain(value);
    // checkSigned accepts no period, so fractions are kept from it. Singles of magnitude 2^23 and
    // above are all whole, so the largest values are checked here too.
    if (std::floor(value) == value)
        checkSigned(value);
    return 0;
}
