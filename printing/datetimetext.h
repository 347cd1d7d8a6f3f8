#pragma once
// The time stamp of a printed screen: the local date, then the time of day, in the short
// form of the operator's regional settings.

#include <QDateTime>
#include <QString>

namespace mtbe {

QString DateTimeText(const QDateTime& moment);

} // namespace mtbe
