/*
 * Reads the system clock anew on each call, in local time.
 */
#include "storage/clock.h"

namespace mtbe {

QDateTime SystemClock() {
    return QDateTime::currentDateTime();
}

} // namespace mtbe
