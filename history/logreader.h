#pragma once
// Reads log.dat slot by slot: whole 52-byte slots at the offsets the append rule gives them,
// a partial record at the end counted but never shown. Every read is a positioned read that
// checks the file's size first, never a memory map: the calculator may cut the file back
// while the history has it open, and a mapping that shrinks kills the reader.

#include "history/logslot.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

namespace mtbe {

class LogReader {
  public:
    // Opens the file and measures it. False when it cannot be read, or is no regular file (a
    // FIFO would hang the reader, a device never end); errorString() says why.
    [[nodiscard]] bool open(const QString& path);
    void close();

    QString fileName() const { return fileName_; }
    QString errorString() const { return error_; }

    // As measured by open().
    qint64 slotCount() const { return slotCount_; }
    qint64 tailBytes() const { return tailBytes_; }

    // Slot `index` (below slotCount()), or none when the file no longer holds all of it.
    std::optional<LogSlot> slot(qint64 index);

    // Every slot in file order, read in large blocks. False when a read failed or the file
    // became shorter than measured; the slots before that point were given.
    [[nodiscard]] bool scan(const std::function<void(const LogSlot&)>& visit);
    // The same, with each slot's 52 bytes as they are in the file; newest first from the last
    // slot to the first. The visit returns false to stop the scan, which then gives false.
    enum class Order { FileOrder, NewestFirst };
    [[nodiscard]] bool
    scanBytes(const std::function<void(qint64 index, QByteArrayView bytes)>& visit);
    [[nodiscard]] bool
    scanBytes(const std::function<bool(qint64 index, QByteArrayView bytes)>& visit, Order order);

    // True once a read found the file's size different from what open() measured.
    bool sizeChanged() const { return sizeChanged_; }

  private:
    // Measures the file again; a change of size also drops the cached block.
    qint64 currentSize();
    [[nodiscard]] bool readSlots(qint64 first, qint64 count, QByteArray& into);

    QFile file_;
    QString fileName_;
    QString error_;
    qint64 size_ = 0;     // at open()
    qint64 lastSize_ = 0; // at the last read
    qint64 slotCount_ = 0;
    qint64 tailBytes_ = 0;
    bool sizeChanged_ = false;

    // The block of slots read last: a table page asks for the same rows many times. Rows in
    // file order fill it whole; rows in another order read one slot at a time.
    qint64 cachedFirst_ = -1;
    QByteArray cached_;
    qint64 lastIndex_ = -1;
};

} // namespace mtbe
