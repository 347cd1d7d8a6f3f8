#pragma once
// Conversions between numbers and texts. The decimal point is always a period, whatever
// the process locale; none of these reads or changes the locale.

#include <string>
#include <string_view>

namespace mtbe {

// Skips leading spaces, takes an optional sign, then digits with at most one period, and
// stops at the first other character. Nothing read gives 0. A number too large for a
// double gives an infinity of its sign (callers decide what to do with it).
double NumberFromText(std::string_view text);

// A sign position (space for 0 and above, minus below 0), then the digits; whole numbers
// have no point and are always plain digits, never an exponent form.
std::string SignedNumberText(float value);

// The shortest plain decimal text of at most seven significant digits: no sign position,
// no trailing zeros or point, "0." before fractions, never an exponent form.
std::string PlainNumberText(float value);

// Formats with a pattern of '#', '0' and one '.': at least as many digits before the point
// as the pattern has '0's there, exactly as many after it as the pattern has, no grouping.
// The value's seven-significant-digit decimal form is rounded, an exact half away from
// zero. "0.00" and "###0.00" give the same text for every value.
std::string PatternNumberText(float value, std::string_view pattern);

// The largest whole number not above the argument.
double WholeFloor(double value);

// The code of one character in the single-byte character set (Windows-1252): digits give
// 48 to 57, the period 46. A character outside the set gives the code of '?' (63).
int CharCode(std::string_view character);

} // namespace mtbe
