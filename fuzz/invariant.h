#pragma once
// What the fuzz targets share: a broken invariant aborts, so libFuzzer keeps the input, and
// singles are compared and drawn by their bits.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzcheck {

[[noreturn]] inline void InvariantBroken(const std::string& where, const char* what) {
    std::fprintf(stderr, "invariant broken%s%s: %s\n", where.empty() ? "" : " ", where.c_str(),
                 what);
    std::abort();
}

inline std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Any finite single, infinities and NaNs replaced by 0.
inline float FiniteSingle(FuzzedDataProvider& input) {
    const float value = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace fuzzcheck
