/*
 * Converts between logrecord values and their fixed-size bytes, works out where the next record
 * goes, and translates save dates to and from calendar time. EncodeLogRecord and DecodeLogRecord
 * each list the six numbers, and the two lists must keep the same order. LocalFromSaveDate goes
 * through WallTimeFromSaveDate, so the range check there covers both.
 */
#include "storage/deliverylog.h"

#include "core/windows1252.h"

#include <QDate>
#include <QTime>
#include <QtEndian>

#include <bit>
#include <cmath>

namespace mtbe {

namespace {

constexpr int LogNumberCount = 6;

double SaveDay(QDate date) {
    return static_cast<double>(SaveDateEpoch.daysTo(date));
}

// Goes through an integer of the same width, since byte order is a matter of bits, not of numbers;
// `at` need not be aligned.
template <typename Number> void Put(char* at, Number value) {
    using Bits = std::conditional_t<sizeof(Number) == 8, quint64, quint32>;
    qToLittleEndian(std::bit_cast<Bits>(value), at);
}

template <typename Number> Number Take(const char* at) {
    using Bits = std::conditional_t<sizeof(Number) == 8, quint64, quint32>;
    return std::bit_cast<Number>(qFromLittleEndian<Bits>(at));
}

} // namespace

std::string LogName(const std::string& utf8Name) {
    std::string name = ToWindows1252(utf8Name);
    // Cut after the conversion, when each character is one byte, so no character is split.
    name.resize(LogNameWidth, ' ');
    return name;
}

QByteArray EncodeLogRecord(const logrecord& record) {
    // Filled with spaces first, so a name shorter than its field is padded by what is already
    // there.
    QByteArray bytes(LogRecordSize, ' ');
    char* at = bytes.data();
    Put(at, record.savedat);
    const std::string name = record.tankname.substr(0, LogNameWidth);
    std::copy(name.begin(), name.end(), at + LogNameOffset);
    const float numbers[] = {record.refills,   record.gallonsdelivered, record.gallonsremaining,
                             record.beforepct, record.afterpct,         record.deliveredpct};
    for (int i = 0; i < LogNumberCount; ++i)
        Put(at + LogNumbersOffset + 4 * i, numbers[i]);
    return bytes;
}

logrecord DecodeLogRecord(QByteArrayView bytes) {
    Q_ASSERT(bytes.size() == LogRecordSize);
    const char* at = bytes.data();
    logrecord record;
    record.savedat = Take<double>(at);
    record.tankname.assign(at + LogNameOffset, LogNameWidth);
    float* numbers[] = {&record.refills,   &record.gallonsdelivered, &record.gallonsremaining,
                        &record.beforepct, &record.afterpct,         &record.deliveredpct};
    for (int i = 0; i < LogNumberCount; ++i)
        *numbers[i] = Take<float>(at + LogNumbersOffset + 4 * i);
    return record;
}

qint64 AppendOffset(qint64 length) {
    // n = length / 52 + 1 rounded half to even, in whole numbers: a half is a tail of 26.
    const qint64 whole = length / LogRecordSize;
    const qint64 tail = length % LogRecordSize;
    // Length 78 is one record and a tail of 26: number 2 is even and stays, giving offset 52, over
    // the tail. Length 130 is two records and the same tail: number 3 is odd and becomes 4, giving
    // offset 156, which leaves a gap.
    qint64 number = whole + 1;
    if (tail > LogRecordSize / 2 || (tail == LogRecordSize / 2 && number % 2 == 1))
        ++number;
    return (number - 1) * LogRecordSize;
}

double SaveDateFromLocal(const QDateTime& local) {
    const QDateTime inLocalTime = local.toLocalTime();
    // The time of day is taken from the clock reading, so 18:00 is .75 even on a day that a clock
    // change makes shorter.
    return SaveDay(inLocalTime.date()) +
           static_cast<double>(inLocalTime.time().msecsSinceStartOfDay()) / MillisecondsPerDay;
}

std::optional<SaveWallTime> WallTimeFromSaveDate(double savedat) {
    static const double first = SaveDay(QDate(100, 1, 1));
    static const double end = SaveDay(QDate(10000, 1, 1));
    // Negated as a whole so that NaN, which fails both comparisons, is refused too.
    if (!(savedat >= first && savedat < end))
        return std::nullopt;
    // Rounding down keeps the fraction from going negative before the epoch: -1.25 is day -2 at
    // 18:00.
    const double day = std::floor(savedat);
    qint64 milliseconds = std::llround((savedat - day) * MillisecondsPerDay);
    qint64 days = static_cast<qint64>(day);
    // QTime has no 24:00, so a full day's count would give an invalid time.
    if (milliseconds == MillisecondsPerDay) {
        milliseconds = 0;
        ++days;
    }
    return SaveWallTime{SaveDateEpoch.addDays(days),
                        QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds))};
}

QDateTime LocalFromSaveDate(double savedat) {
    const std::optional<SaveWallTime> wall = WallTimeFromSaveDate(savedat);
    if (!wall)
        return {};
    return QDateTime(wall->date, wall->time, Qt::LocalTime);
}

bool PlausibleSaveDate(double savedat) {
    static const double first = SaveDay(QDate(1980, 1, 1));
    static const double end = SaveDay(QDate(2100, 1, 1));
    return savedat >= first && savedat < end; // false for NaN too
}

} // namespace mtbe
