#pragma once
// Log files for the history tests, built from records through storage's own encoder.

#include "storage/deliverylog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <initializer_list>
#include <string>

namespace mtbe::test {

// The six numbers in file order: refills, gallonsdelivered, gallonsremaining, beforepct,
// afterpct, deliveredpct.
using LogNumbers = std::array<float, 6>;

logrecord Record(const std::string& utf8Name, const QDateTime& saved, const LogNumbers& numbers);
QByteArray Bytes(std::initializer_list<logrecord> records);

// `count` records of one tank, saved a second apart.
QByteArray ManyRecords(int count);

// A local date and time on a day without a clock change.
QDateTime At(int year, int month, int day, int hour, int minute, int second);

// Writes `bytes` as log.dat in `folder` and gives its path.
QString WriteLog(const QString& folder, const QByteArray& bytes);

} // namespace mtbe::test
