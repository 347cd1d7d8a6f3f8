// Arbitrary tank sets through the exit save and the next run's load, on real files in a
// memory-backed folder. The save succeeds, log.dat holds four records laid out byte for byte
// as the tank set says, and the next load reads the tanks back without damage.

#include "core/conversions.h"
#include "core/windows1252.h"
#include "fuzz/invariant.h"
#include "fuzz/scratchfolder.h"
#include "fuzz/tanksets.h"
#include "storage/deliverylog.h"
#include "storage/tankfiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The value -1 for tank marks a check on the whole save or load instead of one tank.
void require(bool holds, const char* what, int tank) {
    if (!holds)
        fuzzcheck::InvariantBroken("for tank " + std::to_string(tank), what);
}

// Noon of 1900-01-01, two and a half days after the log's day 0.
QDateTime pinnedClock() {
    // Twelve hours are exactly half a day, and 2.5 has an exact double, so checkRecord can compare
    // savedat bit for bit.
    return QDateTime(QDate(1900, 1, 1), QTime(12, 0));
}

// Copies the bytes out because an offset in the log need not be aligned for Number. It checks no
// bounds, so the caller must know that offset + sizeof(Number) lies within bytes.
template <class Number> Number numberAt(const QByteArray& bytes, qsizetype offset) {
    Number value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value); // the machine is little-endian
    return value;
}

void checkRecord(const QByteArray& log, const mtbe::tankset& tanks, int i) {
    // A record takes 8 bytes of date, 20 of name and six singles of 4: 52 in all. Tank 3 starts at
    // byte 156 and ends at 208.
    const qsizetype at = i * 52;
    require(std::bit_cast<std::uint64_t>(numberAt<double>(log, at)) ==
                std::bit_cast<std::uint64_t>(2.5),
            "savedat is not the pinned clock", i);
    // Converted first, because the field is counted in single-byte characters. The resize then
    // cuts a longer name to 20 bytes and pads a shorter one with spaces.
    std::string name = mtbe::ToWindows1252(tanks.tankname[i]);
    name.resize(20, ' ');
    require(log.mid(at + mtbe::LogNameOffset, mtbe::LogNameWidth).toStdString() == name,
            "the record's name field", i);
    // The order here is the order of the singles in the record, so k gives both the tank's value
    // and its offset.
    const float numbers[] = {tanks.refills[i],          tanks.gallonsdelivered[i],
                             tanks.gallonsremaining[i], tanks.beforepct[i],
                             tanks.afterpct[i],         tanks.deliveredpct[i]};
    for (int k = 0; k < 6; ++k)
        require(fuzzcheck::Bits(numberAt<float>(log, at + mtbe::LogNumbersOffset + 4 * k)) ==
                    fuzzcheck::Bits(numbers[k]),
                "a number of the record is not the tank's, bit for bit", i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Up to 40 bytes is twice the log's name field, so names that the log must cut are drawn too.
    const mtbe::tankset tanks = fuzzcheck::DrawnTanks(input, 40);
    const QDir dir(ScratchFolder().path());
    // The folder lives as long as the process, so files from the previous input go first and the
    // outcome depends on this input alone.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));

    const auto failure = mtbe::TankFiles(mtbe::DataFolder{dir.path(), pinnedClock}).save(tanks);
    require(!failure, "the save failed", -1);
    QFile logFile(dir.filePath(QStringLiteral("log.dat")));
    require(logFile.open(QIODevice::ReadOnly), "no log.dat", -1);
    const QByteArray log = logFile.readAll();
    // This comes before checkRecord, whose reads through numberAt rely on all 208 bytes being
    // there.
    require(log.size() == 4 * 52, "log.dat is not four records", -1);
    for (int i = 0; i < mtbe::TankCount; ++i)
        checkRecord(log, tanks, i);

    // A second TankFiles does the loading, so what comes back has to come from the files and not
    // from the object that saved.
    mtbe::tankset loaded;
    const mtbe::LoadOutcome outcome =
        mtbe::TankFiles(mtbe::DataFolder{dir.path(), pinnedClock}).load(loaded);
    require(!outcome.damaged, "the saved carry-over file reads as damaged", -1);
    for (int i = 0; i < mtbe::TankCount; ++i) {
        require(loaded.tankname[i] == fuzzcheck::NameAsCarried(tanks.tankname[i]),
                "another name came back", i);
        require(fuzzcheck::Bits(loaded.refills[i]) ==
                    fuzzcheck::Bits(fuzzcheck::EstimateAsCarried(tanks.refills[i])),
                "another estimate came back", i);
        // One run's percentage after delivery is the next run's percentage before it. The file
        // carries two decimals, so 12.3456 is expected back as 12.35, and the expected value takes
        // the same path through text.
        const float percent = static_cast<float>(
            mtbe::NumberFromText(mtbe::PatternNumberText(tanks.afterpct[i], "###0.00")));
        require(fuzzcheck::Bits(loaded.beforepct[i]) == fuzzcheck::Bits(percent),
                "the percentage did not come back as written", i);
    }
    return 0;
}
