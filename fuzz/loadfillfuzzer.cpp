// Arbitrary bytes as previous.txt, read by the load at start. Whatever the file holds, the
// load gives four tanks whose numbers are finite and whose percentages, written as Line 5
// shows them, pass the entry check, and a tank it cannot read starts blank and is reported.

#include "core/conversions.h"
#include "core/entrycheck.h"
#include "core/tankset.h"
#include "fuzz/invariant.h"
#include "fuzz/scratchfolder.h"
#include "storage/tankfiles.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char* what) {
    if (!holds)
        fuzzcheck::InvariantBroken({}, what);
}

// Comparing bits tells 0.0 from -0.0, which == would call equal, so a stray sign shows up as a
// difference.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Checks tank i after the load. `blank` says whether the outcome listed it as unreadable; most
// rules hold either way, and a blank tank must also pass the last one.
void checkTank(const mtbe::tankset& tanks, const mtbe::LoadOutcome& outcome, int i, bool blank) {
    for (float number : {tanks.refills[i], tanks.beforepct[i], tanks.afterpct[i]})
        require(std::isfinite(number), "a non-finite number reached the tank set");
    require(tanks.gallonsdelivered[i] == 0 && tanks.gallonsremaining[i] == 0 &&
                tanks.deliveredpct[i] == 0,
            "the load set a number that previous.txt does not carry");
    require(outcome.names[i] == QString::fromStdString(tanks.tankname[i]),
            "Line 1 text differs from the loaded name");

    require(sameBits(outcome.percentages[i], tanks.beforepct[i]),
            "the percentage told differs from the loaded one");
    // With a percentage of 12.5, beforepct and afterpct must both be 12.5. With -3, beforepct
    // stays -3 and afterpct must be plain zero.
    if (tanks.beforepct[i] > 0) {
        require(sameBits(tanks.afterpct[i], tanks.beforepct[i]),
                "a positive percentage not taken as afterpct");
        // What Line 5 shows of it.
        require(!mtbe::ChangeRuleRejects(mtbe::PlainNumberText(tanks.beforepct[i])),
                "the loaded percentage's text fails the entry check");
    } else {
        require(sameBits(tanks.afterpct[i], 0.0f), "afterpct set from a percentage not above 0");
    }
    // The reverse is not required: a readable line may hold an empty name and zeros, so such
    // values alone do not make a tank blank.
    if (blank)
        require(tanks.tankname[i].empty() && sameBits(tanks.refills[i], 0.0f) &&
                    sameBits(tanks.beforepct[i], 0.0f),
                "a tank reported blank holds values");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The path is the same on every run of the process. The inner block ends the QFile's life,
    // which flushes and closes it, so the load finds all the bytes on disk.
    const QString path = ScratchFolder().filePath(QStringLiteral("previous.txt"));
    {
        QFile file(path);
        // Truncate drops the previous run's content; a shorter input would otherwise keep the tail
        // of a longer one.
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        require(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                    static_cast<qint64>(size),
                "cannot write the input");
    }

    // A new tank set for each run, so that no value from an earlier input can pass for a loaded
    // one.
    mtbe::tankset tanks;
    mtbe::TankFiles files(mtbe::DataFolder{ScratchFolder().path(), {}});
    const mtbe::LoadOutcome outcome = files.load(tanks);

    // Starting at -1 lets tank 0 come first, and the strict comparison also rules out duplicates:
    // 0, 2 passes, while 2, 2 and 2, 0 fail.
    int previous = -1;
    for (int blank : outcome.blankTanks) {
        require(blank > previous && blank < mtbe::TankCount, "blank tanks out of order or range");
        previous = blank;
    }
    require(outcome.damaged == !outcome.blankTanks.empty(),
            "damage reported without a blank tank, or a blank tank without damage");
    if (outcome.damaged)
        require(!outcome.file.isEmpty() && !outcome.reason.isEmpty(),
                "damage reported without the file or the reason");
    // Together with the strict order above, a count of TankCount means that each tank is listed
    // once.
    if (size == 0)
        require(outcome.blankTanks.size() == mtbe::TankCount,
                "an empty file is four damaged tanks");

    for (int i = 0; i < mtbe::TankCount; ++i) {
        const bool blank = std::find(outcome.blankTanks.begin(), outcome.blankTanks.end(), i) !=
                           outcome.blankTanks.end();
        checkTank(tanks, outcome, i, blank);
    }
    return 0;
}
