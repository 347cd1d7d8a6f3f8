// Arbitrary bytes as previous.txt, read in memory. Every one of the four lines comes out as a
// tank with a finite refill estimate and valid UTF-8 texts, or as damage with a reason.

#include "fuzz/invariant.h"
#include "storage/private/carryover.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char* what) {
    if (!holds)
        fuzzcheck::InvariantBroken({}, what);
}

bool isUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString() ==
           text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = mtbe::ReadCarryOver(QByteArrayView(data, static_cast<qsizetype>(size)));
    for (const mtbe::CarryOverLine& line : lines) {
        if (!line.tank) {
            require(!line.problem.isEmpty(), "a damaged line without a reason");
            continue;
        }
        require(std::isfinite(line.tank->refills), "a non-finite refill estimate was read");
        require(isUtf8(line.tank->tankname), "a name read is not UTF-8");
        require(isUtf8(line.tank->percentText), "a percentage text read is not UTF-8");
    }
    return 0;
}
