#pragma once
// One 52-byte slot of log.dat as the history shows it: the decoded record and what looks
// wrong with it. A damaged slot is shown flagged, never dropped.

#include "storage/deliverylog.h"

#include <QByteArrayView>

namespace mtbe {

struct LogSlot {
    qint64 index = 0; // 0-based; the slot starts at byte index * LogRecordSize
    logrecord record;
    bool datePlausible = true;
    bool numbersFinite = true;

    bool flagged() const { return !datePlausible || !numbersFinite; }
};

// bytes.size() must be LogRecordSize.
LogSlot ReadLogSlot(qint64 index, QByteArrayView bytes);

} // namespace mtbe
