#pragma once
// The tanks of the worked examples after "Calculate": Regular 1, Premium after 800 gallons
// into 200, Mid-grade with a negative estimate, and an unnamed tank. Their previous.txt is the
// fixture carryover/worked-example.

#include "core/tankset.h"

namespace mtbe::test {

inline tankset WorkedExample() {
    tankset tanks;
    tanks.tankname = {"Regular 1", "Premium", "Mid-grade", ""};
    tanks.refills = {0, 1, -3, 0};
    tanks.gallonsdelivered = {0, 800, 0, 0};
    tanks.gallonsremaining = {0, 200, 0, 0};
    tanks.beforepct = {0, 5, 1, 0};
    tanks.afterpct = {0, 1, 1, 0};
    tanks.deliveredpct = {0, 0, 0, 0};
    return tanks;
}

} // namespace mtbe::test
