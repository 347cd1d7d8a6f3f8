// Arbitrary log.dat lengths: where the next record goes. Any length a file can have whose
// next record still has an offset that fits the file position type.

#include "fuzz/invariant.h"
#include "storage/deliverylog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

void require(bool holds, const char* what, qint64 length, qint64 offset) {
    if (!holds)
        fuzzcheck::InvariantBroken("for length " + std::to_string(length) + " (offset " +
                                       std::to_string(offset) + ")",
                                   what);
}

// length / 52 + 1 made whole, a tie going to the even record number, worked in integers so
// that it holds exactly for every length.
qint64 expectedOffset(qint64 length) {
    const qint64 whole = length / mtbe::LogRecordSize;
    const qint64 rest = length % mtbe::LogRecordSize;
    const qint64 half = mtbe::LogRecordSize / 2;
    qint64 number = whole + 1;
    if (rest > half || (rest == half && number % 2 != 0))
        ++number;
    return (number - 1) * mtbe::LogRecordSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
    constexpr auto longest = std::numeric_limits<qint64>::max() - mtbe::LogRecordSize;
    const auto length = static_cast<qint64>(raw % (static_cast<std::uint64_t>(longest) + 1));

    const qint64 offset = mtbe::AppendOffset(length);
    const qint64 wholeRecordsEnd = length / mtbe::LogRecordSize * mtbe::LogRecordSize;
    require(offset % mtbe::LogRecordSize == 0, "not at a record boundary", length, offset);
    require(offset >= wholeRecordsEnd, "over a whole record", length, offset);
    require(offset <= wholeRecordsEnd + mtbe::LogRecordSize, "more than one slot past the end",
            length, offset);
    require(offset == expectedOffset(length), "not the round-half-to-even record", length, offset);
    return 0;
}
