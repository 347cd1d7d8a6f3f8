#pragma once
// Log files for the history tests, built from records through storage's own encoder.

#include "storage/deliverylog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <initializer_list>
#include <string>

namespace mtbe {
class LogHistory;
}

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

// The filter and the order of a test table's row on `history`: a column of -1 is newest save
// first, a label and an order are HistoryFilter::Label and Qt::SortOrder as numbers.
void ShowView(LogHistory& history, const QString& name, const QDate& from, const QDate& to,
              int label, int column, int order);

// Writes `bytes` as log.dat in `folder` and gives its path.
QString WriteLog(const QString& folder, const QByteArray& bytes);

} // namespace mtbe::test
