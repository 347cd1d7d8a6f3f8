/*
 * Formats a moment's date and time separately through QLocale and joins them with one space.
 */
#include "printing/datetimetext.h"

#include <QLocale>

namespace mtbe {

QString DateTimeText(const QDateTime& moment) {
    const QLocale regional;
    // No time zone conversion happens here; an invalid moment gives just the space.
    return regional.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           regional.toString(moment.time(), QLocale::ShortFormat);
}

} // namespace mtbe
