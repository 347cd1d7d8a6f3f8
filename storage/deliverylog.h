#pragma once
// log.dat: fixed 52-byte little-endian records, no header, only ever appended.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <string>

namespace mtbe {

inline constexpr qint64 LogRecordSize = 52;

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
QDateTime LocalFromSaveDate(double savedat);

} // namespace mtbe
