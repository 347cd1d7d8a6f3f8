/*
 * Serves slots in two ways: singly through a cached block, or in whole passes through a buffer
 * local to the scan. Both fetch through readSlots(), which measures the file anew before it seeks.
 * The slot count stays as open() measured it, so records appended later are not served until the
 * next open().
 */
#include "history/logreader.h"

#include "storage/regularfile.h"

#include <algorithm>

namespace mtbe {

namespace {

constexpr qint64 CacheSlots = 256;
constexpr qint64 ScanSlots = 8192;

} // namespace

bool LogReader::open(const QString& path) {
    close();
    fileName_ = path;
    if (const std::optional<QString> failure = OpenRegularFileForReading(file_, path)) {
        error_ = *failure;
        return false;
    }
    // A file of 530 bytes gives 10 whole slots and a tail of 10 bytes.
    size_ = lastSize_ = file_.size();
    slotCount_ = size_ / LogRecordSize;
    tailBytes_ = size_ % LogRecordSize;
    return true;
}

void LogReader::close() {
    file_.close();
    error_.clear();
    size_ = lastSize_ = slotCount_ = tailBytes_ = 0;
    sizeChanged_ = false;
    cachedFirst_ = -1;
    cached_.clear();
    lastIndex_ = -1;
}

qint64 LogReader::currentSize() {
    const qint64 size = file_.size();
    if (size != size_)
        sizeChanged_ = true;
    // Compared with the previous measurement, because a file seen at 468 bytes and then at 520
    // again matches size_ but may hold other records.
    if (size != lastSize_) {
        // A save that failed is cut back and tried again: the same offsets, new records.
        cachedFirst_ = -1;
        lastSize_ = size;
    }
    return size;
}

bool LogReader::readSlots(qint64 first, qint64 count, QByteArray& into) {
    const qint64 wanted = count * LogRecordSize;
    if (currentSize() < first * LogRecordSize + wanted) {
        error_ = QStringLiteral("the file became shorter while it was open");
        return false;
    }
    into.resize(wanted);
    if (!file_.seek(first * LogRecordSize) || file_.read(into.data(), wanted) != wanted) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

std::optional<LogSlot> LogReader::slot(qint64 index) {
    if (index < 0 || index >= slotCount_)
        return std::nullopt;
    // Measured before the cache is looked at, since currentSize() may drop the block.
    const qint64 wholeSlots = currentSize() / LogRecordSize;
    if (index >= wholeSlots)
        return std::nullopt;
    const bool cached = cachedFirst_ >= 0 && index >= cachedFirst_ &&
                        (index - cachedFirst_ + 1) * LogRecordSize <= cached_.size();
    // A step of one either way counts as file order, as does slot 0 right after open(). Slot 300
    // after 299 loads the block from 256; a jump to 1000 loads that slot alone.
    const bool inFileOrder = index == lastIndex_ + 1 || index == lastIndex_ - 1;
    lastIndex_ = index;
    if (!cached) {
        // readSlots() may overwrite cached_ and still fail, so the block counts as absent until
        // the read has succeeded.
        cachedFirst_ = -1;
        const qint64 first = inFileOrder ? index - index % CacheSlots : index;
        const qint64 count =
            inFileOrder ? std::min({CacheSlots, slotCount_ - first, wholeSlots - first}) : 1;
        if (!readSlots(first, count, cached_))
            return std::nullopt;
        cachedFirst_ = first;
    }
    const qint64 offset = (index - cachedFirst_) * LogRecordSize;
    return ReadLogSlot(index, QByteArrayView(cached_).sliced(offset, LogRecordSize));
}

bool LogReader::scan(const std::function<void(const LogSlot&)>& visit) {
    return scanBytes([&](qint64 index, QByteArrayView bytes) { visit(ReadLogSlot(index, bytes)); });
}

bool LogReader::scanBytes(const std::function<void(qint64 index, QByteArrayView bytes)>& visit) {
    return scanBytes(
        [&](qint64 index, QByteArrayView bytes) {
            visit(index, bytes);
            return true;
        },
        Order::FileOrder);
}

bool LogReader::scanBytes(const std::function<bool(qint64 index, QByteArrayView bytes)>& visit,
                          Order order) {
    const bool newestFirst = order == Order::NewestFirst;
    QByteArray block;
    for (qint64 done = 0; done < slotCount_; done += ScanSlots) {
        const qint64 count = std::min(ScanSlots, slotCount_ - done);
        // Of 10000 slots, newest first reads 1808 to 9999, then 0 to 1807.
        const qint64 first = newestFirst ? slotCount_ - done - count : done;
        if (!readSlots(first, count, block))
            return false;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = newestFirst ? count - 1 - i : i;
            if (!visit(first + at, QByteArrayView(block).sliced(at * LogRecordSize, LogRecordSize)))
                return false;
        }
    }
    return true;
}

} // namespace mtbe
