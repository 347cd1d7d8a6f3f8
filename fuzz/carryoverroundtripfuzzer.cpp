// Arbitrary tank sets written to previous.txt and read back: the reader gives the names as
// the file can carry them, the percentage texts as written and the refill estimates bit for
// bit, whatever the values.

#include "core/conversions.h"
#include "fuzz/invariant.h"
#include "fuzz/tanksets.h"
#include "storage/private/carryover.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>

namespace {

void require(bool holds, const char* what, int tank) {
    if (!holds)
        fuzzcheck::InvariantBroken("for tank " + std::to_string(tank), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const mtbe::tankset tanks = fuzzcheck::DrawnTanks(input, 64);

    const QByteArray bytes = mtbe::CarryOverBytes(tanks);
    require(bytes.endsWith("\r\n") && bytes.count("\r\n") == mtbe::TankCount,
            "not four lines each ending CR LF", -1);
    const auto lines = mtbe::ReadCarryOver(bytes);
    for (int i = 0; i < mtbe::TankCount; ++i) {
        require(lines[i].tank.has_value(), "the line written does not read back", i);
        const mtbe::CarryOverTank& read = *lines[i].tank;
        require(read.tankname == fuzzcheck::NameAsCarried(tanks.tankname[i]),
                "another name read back", i);
        require(read.percentText == mtbe::PatternNumberText(tanks.afterpct[i], "###0.00"),
                "another percentage text read back", i);
        require(std::bit_cast<std::uint32_t>(read.refills) ==
                    std::bit_cast<std::uint32_t>(fuzzcheck::EstimateAsCarried(tanks.refills[i])),
                "another refill estimate read back", i);
    }
    return 0;
}
