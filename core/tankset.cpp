/*
 * Binds references to one column's entries, so a write through the record changes the tankset,
 * which must outlive it.
 */
#include "core/tankset.h"

namespace mtbe {

tankrecord TankRecord(tankset& tanks, int index) {
    return tankrecord{tanks.tankname[index],         tanks.refills[index],
                      tanks.gallonsdelivered[index], tanks.gallonsremaining[index],
                      tanks.beforepct[index],        tanks.afterpct[index],
                      tanks.deliveredpct[index]};
}

} // namespace mtbe
