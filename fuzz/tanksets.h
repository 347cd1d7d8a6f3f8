#pragma once
// Tank sets drawn from the fuzzer's bytes, for the targets that write them to previous.txt and
// log.dat, and the names as previous.txt can carry them. The seeds in fuzz/corpus/tank_sets
// are laid out for DrawnTanks.

#include "core/tankset.h"
#include "core/windows1252.h"
#include "fuzz/invariant.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace fuzzcheck {

// Four tanks, each a name of up to `nameLength` bytes and its six numbers in record order, any
// finite singles; the after-delivery percentage as its magnitude, for it is never negative.
inline mtbe::tankset DrawnTanks(FuzzedDataProvider& input, std::size_t nameLength) {
    mtbe::tankset tanks;
    for (int i = 0; i < mtbe::TankCount; ++i) {
        tanks.tankname[i] = input.ConsumeRandomLengthString(nameLength);
        tanks.refills[i] = FiniteSingle(input);
        tanks.gallonsdelivered[i] = FiniteSingle(input);
        tanks.gallonsremaining[i] = FiniteSingle(input);
        tanks.beforepct[i] = FiniteSingle(input);
        tanks.afterpct[i] = std::fabs(FiniteSingle(input));
        tanks.deliveredpct[i] = FiniteSingle(input);
    }
    return tanks;
}

// The format has no way to carry a double quote or a line break inside a name, nor a
// character outside the file's single-byte character set.
inline std::string NameAsCarried(std::string name) {
    std::replace(name.begin(), name.end(), '"', '\'');
    std::replace(name.begin(), name.end(), '\r', ' ');
    std::replace(name.begin(), name.end(), '\n', ' ');
    return mtbe::FromWindows1252(mtbe::ToWindows1252(name));
}

// A refill estimate of negative zero reads back as zero: the file must not keep a sign that
// no estimate can have.
inline float EstimateAsCarried(float refills) {
    return refills == 0 ? 0.0f : refills;
}

} // namespace fuzzcheck
