#include "logslot.h"

#include <QDate>

#include <cmath>

namespace mtbe {

namespace {

double SaveDay(QDate date) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

bool Finite(const logrecord& record) {
    for (float value : {record.refills, record.gallonsdelivered, record.gallonsremaining,
                        record.beforepct, record.afterpct, record.deliveredpct}) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

bool PlausibleSaveDate(double savedat) {
    static const double first = SaveDay(QDate(1980, 1, 1));
    static const double end = SaveDay(QDate(2100, 1, 1));
    return savedat >= first && savedat < end; // false for NaN too
}

LogSlot ReadLogSlot(qint64 index, QByteArrayView bytes) {
    LogSlot slot;
    slot.index = index;
    slot.record = DecodeLogRecord(bytes);
    slot.datePlausible = PlausibleSaveDate(slot.record.savedat);
    slot.numbersFinite = Finite(slot.record);
    return slot;
}

} // namespace mtbe
