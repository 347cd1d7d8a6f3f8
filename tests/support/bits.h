#pragma once
// A single's or a double's exact bits, for QCOMPARE: two values that print alike but differ in
// the last bit, or a NaN and another NaN, are told apart, and a failure prints both sides.

#include <QtGlobal>

#include <bit>

namespace mtbe::test {

inline quint32 Bits(float value) {
    return std::bit_cast<quint32>(value);
}

inline quint64 Bits(double value) {
    return std::bit_cast<quint64>(value);
}

} // namespace mtbe::test
