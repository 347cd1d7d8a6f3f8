/*
 * Decodes one slot's bytes and then judges the decoded record, so both flags describe the same
 * values the caller gets.
 */
#include "history/logslot.h"

#include <cmath>

namespace mtbe {

namespace {

bool Finite(const logrecord& record) {
    for (float value : {record.refills, record.gallonsdelivered, record.gallonsremaining,
                        record.beforepct, record.afterpct, record.deliveredpct}) {
        // NaN and both infinities fail here; one such value is enough.
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

LogSlot ReadLogSlot(qint64 index, QByteArrayView bytes) {
    LogSlot slot;
    slot.index = index;
    slot.record = DecodeLogRecord(bytes);
    slot.datePlausible = PlausibleSaveDate(slot.record.savedat);
    slot.numbersFinite = Finite(slot.record);
    return slot;
}

} // namespace mtbe
