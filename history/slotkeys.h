#pragma once
// What the filters and the sorting look at, for every slot of the log, read in one pass over
// the file: the save date, the tank name as a number into the distinct names met, and the
// label and checks as bits. 13 bytes a slot, so a log of millions is filtered and sorted
// without a row object for each; the rows themselves stay in the file.

#include "storage/deliverylog.h"

#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <vector>

namespace mtbe {

class LogReader;

class SlotKeys {
  public:
    using RawName = std::array<char, LogNameWidth>; // the name field as the file holds it

    // False when a read failed; the keys are then empty.
    [[nodiscard]] bool build(LogReader& reader);

    qint64 count() const { return static_cast<qint64>(dates_.size()); }
    double saveDate(qint64 slot) const { return dates_[Slot(slot)]; }
    std::uint32_t nameId(qint64 slot) const { return nameIds_[Slot(slot)]; }
    const std::vector<RawName>& names() const { return names_; }

    // The label column: known when the after-delivery percentage is a number.
    bool labelKnown(qint64 slot) const { return bits_[Slot(slot)] & LabelKnown; }
    bool labelRequired(qint64 slot) const { return bits_[Slot(slot)] & LabelRequired; }
    bool datePlausible(qint64 slot) const { return bits_[Slot(slot)] & DatePlausible; }
    bool numbersFinite(qint64 slot) const { return bits_[Slot(slot)] & NumbersFinite; }
    // Gallons delivered above 0: the tank got fuel at that save.
    bool delivered(qint64 slot) const { return bits_[Slot(slot)] & Delivered; }

  private:
    enum Bit : std::uint8_t {
        LabelKnown = 1,
        LabelRequired = 2,
        DatePlausible = 4,
        NumbersFinite = 8,
        Delivered = 16,
    };
    static std::size_t Slot(qint64 slot) { return static_cast<std::size_t>(slot); }
    void add(QByteArrayView bytes);

    std::vector<double> dates_;
    std::vector<std::uint32_t> nameIds_;
    std::vector<std::uint8_t> bits_;
    std::vector<RawName> names_;
};

// One of the six numbers of a slot's bytes, in file order: refills, gallonsdelivered,
// gallonsremaining, beforepct, afterpct, deliveredpct.
float SlotNumber(QByteArrayView bytes, int which);

} // namespace mtbe
