// Arbitrary bytes as the text of a number box. The entry check and the number reading must
// agree: whatever the check lets through reads as a plain non-negative decimal, and no text at
// all gives a NaN or an infinity that the text's size does not explain.

#include "core/conversions.h"
#include "core/entrycheck.h"
#include "fuzz/invariant.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* what) {
    if (!holds)
        fuzzcheck::InvariantBroken({}, what);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Digits of the whole part that count towards the magnitude: leading spaces, one sign
// character and leading zeros do not.
std::size_t significantWholeDigits(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return 0;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    while (at < text.size() && text[at] == '0')
        ++at;
    std::size_t digits = 0;
    while (at + digits < text.size() && isDigit(text[at + digits]))
        ++digits;
    return digits;
}

// The double nearest to an accepted text read up to its second period; out-of-range
// readings are settled by whether the whole part holds a non-zero digit.
double expectedReading(std::string_view accepted) {
    std::string_view number = trimSpaces(accepted);
    const auto firstPeriod = number.find('.');
    if (firstPeriod != std::string_view::npos)
        number = number.substr(0, number.find('.', firstPeriod + 1));
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::invalid_argument)
        return 0;
    if (error == std::errc::result_out_of_range) {
        const auto whole = number.substr(0, number.find('.'));
        return whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
    }
    require(end == number.data() + number.size(), "reference reading stopped early");
    return value;
}

enum class Verdict { Empty, Accepted, Rejected };

Verdict expectedVerdict(std::string_view trimmed) {
    if (trimmed.empty())
        return Verdict::Empty;
    for (char c : trimmed)
        if (!isDigit(c) && c != '.')
            return Verdict::Rejected;
    return Verdict::Accepted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const double reading = mtbe::NumberFromText(text);
    require(!std::isnan(reading), "NumberFromText gave NaN");
    if (std::isinf(reading))
        require(significantWholeDigits(text) >= 309, "infinity from a number within range");
    if (significantWholeDigits(text) <= 308)
        require(std::isfinite(reading), "a number within range read as infinite");

    std::string checked = text;
    const auto result = mtbe::CHKCHR(checked);
    const std::string_view trimmed = trimSpaces(text);
    require(checked == trimmed, "CHKCHR did not trim exactly the spaces at both ends");

    const Verdict verdict = expectedVerdict(trimmed);
    switch (verdict) {
    case Verdict::Empty:
        require(result == mtbe::EntryCheck::Empty,
                "nothing left after trimming must give the empty result");
        break;
    case Verdict::Accepted:
        require(result == mtbe::EntryCheck::Accepted, "digits and periods must give 0");
        break;
    case Verdict::Rejected:
        require(result == mtbe::EntryCheck::Rejected, "another character must give 1");
        break;
    }
    require(mtbe::ChangeRuleRejects(text) == (verdict == Verdict::Rejected),
            "the change rule disagrees with CHKCHR");

    if (verdict != Verdict::Rejected) {
        require(!std::signbit(reading), "an accepted text read as negative");
        require(std::bit_cast<std::uint64_t>(reading) ==
                    std::bit_cast<std::uint64_t>(expectedReading(text)),
                "an accepted text did not read as its digits up to its second period");
    }
    return 0;
}
