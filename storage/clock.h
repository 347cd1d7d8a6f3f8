#pragma once
// What time it is, as a value the callers can replace: the save dates of log.dat and the
// printed time stamp read the local clock through it, and tests pin it.

#include <QDateTime>

#include <functional>

namespace mtbe {

using Clock = std::function<QDateTime()>;

// The computer's local date and time.
QDateTime SystemClock();

} // namespace mtbe
