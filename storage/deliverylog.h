#pragma once
// log.dat: fixed 52-byte little-endian records, no header, only ever appended.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>

#include <optional>
#include <string>

namespace mtbe {

// The layout of one record: the save date at 0 (8 bytes), the name at 8 (20 bytes), then six
// singles from 28: refills, gallons delivered, gallons remaining, before, after, delivered %.
inline constexpr qint64 LogRecordSize = 52;
inline constexpr int LogNameOffset = 8;
inline constexpr int LogNameWidth = 20;
inline constexpr int LogNumbersOffset = 28;

// savedat counts days from midnight at the start of this date, local time; the fraction of
// a day is the time of day.
inline const QDate SaveDateEpoch{1899, 12, 30};
inline constexpr qint64 MillisecondsPerDay = 24 * 60 * 60 * 1000;

struct logrecord {
    double savedat = 0;   // days since 1899-12-30 00:00 local time, time of day as fraction
    std::string tankname; // exactly 20 Windows-1252 bytes, space-filled
    float refills = 0;
    float gallonsdelivered = 0;
    float gallonsremaining = 0;
    float beforepct = 0;
    float afterpct = 0;
    float deliveredpct = 0;
};

// The name field of a record: UTF-8 name -> Windows-1252, then cut or space-filled to 20.
std::string LogName(const std::string& utf8Name);

QByteArray EncodeLogRecord(const logrecord& record);
logrecord DecodeLogRecord(QByteArrayView bytes); // bytes.size() must be LogRecordSize

// Byte offset where the next record goes for a file of `length` bytes (record number
// length / 52 + 1, rounded half to even).
qint64 AppendOffset(qint64 length);

double SaveDateFromLocal(const QDateTime& local);

// The date and the time of day a save date counts, to the millisecond, before any time zone
// is asked about it. None for NaN and for days outside the years 100 to 9999, which only a
// damaged record holds. A fraction that rounds to a whole day is midnight of the next day.
struct SaveWallTime {
    QDate date;
    QTime time;
};
std::optional<SaveWallTime> WallTimeFromSaveDate(double savedat);

// That date and time in local time; invalid where WallTimeFromSaveDate gives none, and for a
// time that local time skips (the hour a clock change leaves out).
QDateTime LocalFromSaveDate(double savedat);

// A save date from 1980 up to the end of 2099. Anything else is damage (gap bytes read as
// NaN, zero-filled or garbage slots) or a clock that was never set.
bool PlausibleSaveDate(double savedat);

} // namespace mtbe
