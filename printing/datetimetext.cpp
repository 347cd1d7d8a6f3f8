/*
 * Reads the clock once for both parts, so date and time cannot fall on different sides of
 * midnight.
 */
#include "printing/datetimetext.h"

#include <QLocale>

namespace mtbe {

QString DateTimeText(const Clock& clock) {
    const QDateTime now = clock();
    const QLocale regional;
    return regional.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           regional.toString(now.time(), QLocale::ShortFormat);
}

} // namespace mtbe
