/*
 * Turns texts into numbers and single-precision numbers into texts without using the locale. The
 * formatting functions take the magnitude apart into a DecimalForm, a digit string plus a point
 * position, and build the text from that, adding the sign separately. Working on decimal digits
 * lets them cut, pad and round without further floating-point arithmetic. Reading goes the other
 * way: a scan finds the extent of the number and std::from_chars converts just that part.
 */
#include "core/conversions.h"

#include "core/windows1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace mtbe {

namespace {

constexpr int SignificantDigits = 7;

// A decimal magnitude: digits without a point, and how many of them stand before the point
// (negative or beyond the digits for small or large values). 0.0125 is "125" with -1.
struct DecimalForm {
    std::string digits;
    int pointPosition = 0;
};

// The magnitude's shortest round-trip digits, or, with a precision, its value rounded to
// that many significant digits.
DecimalForm ToDecimalForm(float magnitude, int significantDigits = 0) {
    // The magnitude must be finite, since the code below relies on an 'e' in the text. 0.0125 is
    // written as "1.25e-02", which gives the digits "125" and, from exponent -2, the point
    // position -1.
    char buffer[64];
    const auto [end, error] =
        significantDigits > 0 ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                              std::chars_format::scientific, significantDigits - 1)
                              : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                              std::chars_format::scientific);
    const std::string_view text(buffer, end - buffer);
    const auto exponentAt = text.find('e');
    DecimalForm form;
    for (const char c : text.substr(0, exponentAt)) {
        if (c != '.')
            form.digits += c;
    }
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(text.data() + exponentAt + 1 + (text[exponentAt + 1] == '+'), end, exponent);
    form.pointPosition = exponent + 1;
    return form;
}

// Plain digits with a point where needed: no exponent, no trailing zeros after the point.
std::string PlainDigits(DecimalForm form) {
    // Dropping zeros at the end leaves the point position valid, as it counts from the front.
    // "12345" with 4 becomes "1234.5", "125" with -1 becomes "0.0125", and "1" with 7 becomes
    // "1000000".
    while (form.digits.size() > 1 && form.digits.back() == '0')
        form.digits.pop_back();
    if (form.digits == "0")
        return "0";
    const int count = static_cast<int>(form.digits.size());
    if (form.pointPosition <= 0)
        return std::string("0.").append(-form.pointPosition, '0').append(form.digits);
    if (form.pointPosition >= count)
        return form.digits + std::string(form.pointPosition - count, '0');
    return std::string(form.digits).insert(form.pointPosition, 1, '.');
}

// The shortest round-trip digits, cut back to seven significant digits when they are more.
DecimalForm SevenDigitForm(float magnitude) {
    DecimalForm form = ToDecimalForm(magnitude);
    // Rounds again from the number itself, not from the digits already shortened, so no rounding
    // builds on another.
    if (form.digits.size() > SignificantDigits)
        form = ToDecimalForm(magnitude, SignificantDigits);
    return form;
}

// Positions outside the stored digits read as zeros, so callers may ask for places before the
// first or after the last digit.
char DigitAt(const DecimalForm& form, int index) {
    if (index < 0 || index >= static_cast<int>(form.digits.size()))
        return '0';
    return form.digits[index];
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
    // The carry runs from the right: "199" becomes "200", while "99" grows to "100". An empty
    // string becomes "1".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

double NumberFromText(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t start = at;
    bool seenPeriod = false;
    bool nonZeroBeforePoint = false;
    // The scan decides what std::from_chars may see, which keeps it from taking an exponent: "1e5"
    // reads as 1. A second sign or period also ends the number.
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !seenPeriod) {
            seenPeriod = true;
        } else if (c >= '0' && c <= '9') {
            nonZeroBeforePoint = nonZeroBeforePoint || (!seenPeriod && c != '0');
        } else {
            break;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + at, value);
    // The same error reports values too large and too small, and leaves the value unset. A nonzero
    // digit before the point means at least 1, so that case is an overflow; otherwise the number
    // was too close to zero.
    if (error == std::errc::result_out_of_range)
        value = nonZeroBeforePoint ? HUGE_VAL : 0;
    else if (error != std::errc{} || value == 0)
        return 0;
    return negative ? -value : value;
}

std::string SignedNumberText(float value) {
    const float magnitude = std::fabs(value);
    const bool whole = std::floor(magnitude) == magnitude;
    // Whole numbers keep every digit so that they read back as the same single.
    const DecimalForm form = whole ? ToDecimalForm(magnitude) : SevenDigitForm(magnitude);
    return std::string(1, value < 0 ? '-' : ' ').append(PlainDigits(form));
}

std::string PlainNumberText(float value) {
    const std::string digits = PlainDigits(SevenDigitForm(std::fabs(value)));
    return value < 0 ? std::string(1, '-').append(digits) : digits;
}

std::string PatternNumberText(float value, std::string_view pattern) {
    const auto point = pattern.find('.');
    const std::string_view wholePart = pattern.substr(0, point);
    const std::string_view fractionPart =
        point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
    const auto leastWholeDigits =
        static_cast<int>(std::count(wholePart.begin(), wholePart.end(), '0'));
    const auto decimals = static_cast<int>(fractionPart.size());

    // The half is judged on the seven-digit form, not on the binary value: the single nearest
    // 1.005 lies slightly below it, but its digits are "1005000", so "0.00" gives "1.01".
    const DecimalForm form = ToDecimalForm(std::fabs(value), SignificantDigits);
    const int wholeDigits = std::max(form.pointPosition, 0);
    std::string kept;
    // Starts at the units side of the point even for small values: 0.05 has point position -1, so
    // two decimals collect a padding zero and the 5, giving "05".
    for (int i = form.pointPosition - wholeDigits; i < form.pointPosition + decimals; ++i)
        kept += DigitAt(form, i);
    if (DigitAt(form, form.pointPosition + decimals) >= '5')
        IncrementDigits(kept);

    // Split from the end because a carry may have added a digit in front: 0.996 collects "99",
    // rounds up to "100" and becomes "1.00".
    std::string whole = kept.substr(0, kept.size() - decimals);
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    // When no nonzero digit is found, the minimum limits the erase to the whole length, and the
    // padding below restores the zeros the pattern asks for.
    whole.erase(0, std::min(firstNonZero, whole.size()));
    if (static_cast<int>(whole.size()) < leastWholeDigits)
        whole.insert(0, leastWholeDigits - whole.size(), '0');

    // The sign depends on the rounded digits, so -0.001 with "0.00" gives "0.00" without a minus.
    const bool nonZero = kept.find_first_not_of('0') != std::string::npos;
    std::string text = (value < 0 && nonZero) ? whole.insert(0, 1, '-') : whole;
    if (decimals > 0)
        text.append(1, '.').append(kept, kept.size() - decimals);
    return text;
}

double WholeFloor(double value) {
    return std::floor(value);
}

int CharCode(std::string_view character) {
    const std::string encoded = ToWindows1252(character);
    // The cast keeps codes above 127 positive where char is signed. An encoding that is not
    // exactly one byte gives '?'.
    return encoded.size() == 1 ? static_cast<unsigned char>(encoded[0]) : '?';
}

} // namespace mtbe
