#pragma once
// The time stamp of a printed screen: the local date, then the time of day, in the short
// form of the operator's regional settings. The clock is a parameter so a test can pin it.

#include "storage/clock.h"

#include <QString>

namespace mtbe {

QString DateTimeText(const Clock& clock = SystemClock);

} // namespace mtbe
