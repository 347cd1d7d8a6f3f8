#include "storage/tankfiles.h"

#include "core/conversions.h"
#include "storage/atomicwrite.h"
#include "storage/deliverylog.h"
#include "storage/private/carryover.h"
#include "storage/private/deliverylogfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace mtbe {

namespace {

const QString CarryOverName = QStringLiteral("previous.txt");
const QString DamagedCopyName = QStringLiteral("previous.txt.damaged");
const QString LogFileName = QStringLiteral("log.dat");

FileWriter Writing(const QByteArray& bytes) {
    return [bytes](QFileDevice& file) { return fileops::Write(file, bytes); };
}

// What a four-line file of empty names, "0.00" and 0 would give.
void StartBlank(tankset& tanks, LoadOutcome& outcome, int tank) {
    tanks.tankname[tank].clear();
    tanks.refills[tank] = 0;
    tanks.beforepct[tank] = 0;
    outcome.names[tank].clear();
    outcome.line5[tank] = QStringLiteral("0.0");
}

// The percentage text is a number or counts as 0; only one beyond the single range, which
// must never reach the tank set, makes the line unusable.
std::optional<float> PercentFromText(const std::string& text) {
    const float percent = static_cast<float>(NumberFromText(text));
    if (!std::isfinite(percent))
        return std::nullopt;
    return percent;
}

void Fill(tankset& tanks, LoadOutcome& outcome, int tank, const CarryOverTank& read,
          float percent) {
    tanks.tankname[tank] = read.tankname;
    tanks.refills[tank] = read.refills;
    tanks.beforepct[tank] = percent;
    outcome.names[tank] = QString::fromStdString(read.tankname);
    if (percent > 0) {
        tanks.afterpct[tank] = percent;
        outcome.line5[tank] = QString::fromStdString(PlainNumberText(percent));
    } else {
        outcome.line5[tank] = QStringLiteral("0.0");
    }
}

} // namespace

TankFiles::TankFiles(DataFolder folder) : folder_(std::move(folder)) {}

QString TankFiles::filePath(const QString& name) const {
    return QDir(folder_.path).filePath(name);
}

LoadOutcome TankFiles::load(tankset& tanks) {
    LoadOutcome outcome;
    const QString path = filePath(CarryOverName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        // The first run: a blank start, nothing to tell.
        for (int tank = 0; tank < TankCount; ++tank)
            StartBlank(tanks, outcome, tank);
        return outcome;
    }

    QByteArray bytes;
    const fileops::Failure unreadable = fileops::ReadWhole(path, bytes);
    QStringList problems;
    if (unreadable)
        problems << *unreadable;
    const std::array<CarryOverLine, TankCount> lines =
        unreadable ? std::array<CarryOverLine, TankCount>{} : ReadCarryOver(bytes);
    for (int tank = 0; tank < TankCount; ++tank) {
        const CarryOverLine& line = lines[tank];
        const std::optional<float> percent =
            line.tank ? PercentFromText(line.tank->percentText) : std::nullopt;
        if (percent) {
            Fill(tanks, outcome, tank, *line.tank, *percent);
            continue;
        }
        StartBlank(tanks, outcome, tank);
        outcome.blankTanks.push_back(tank);
        if (!unreadable) {
            problems
                << (line.tank
                        ? QStringLiteral("the percentage on line %1 is out of range").arg(tank + 1)
                        : line.problem);
        }
    }
    if (!outcome.blankTanks.empty()) {
        outcome.damaged = true;
        outcome.file = path;
        outcome.reason = problems.join(QStringLiteral("; "));
        keepDamagedCopy_ = true;
    }
    return outcome;
}

std::optional<SaveFailure> TankFiles::save(const tankset& tanks) {
    if (keepDamagedCopy_) {
        if (auto failure = keepDamagedCopy())
            return failure;
    }

    const QString logPath = filePath(LogFileName);
    DeliveryLogFile log(logPath);
    if (auto reason = log.begin())
        return SaveFailure{logPath, *reason};
    for (int tank = 0; tank < TankCount; ++tank) {
        const logrecord record{SaveDateFromLocal(folder_.clock()),
                               LogName(tanks.tankname[tank]),
                               tanks.refills[tank],
                               tanks.gallonsdelivered[tank],
                               tanks.gallonsremaining[tank],
                               tanks.beforepct[tank],
                               tanks.afterpct[tank],
                               tanks.deliveredpct[tank]};
        if (auto reason = log.append(EncodeLogRecord(record)))
            return undo(log, SaveFailure{logPath, *reason});
    }

    const QString carryOverPath = filePath(CarryOverName);
    if (auto reason = WriteFileAtomically(carryOverPath, Writing(CarryOverBytes(tanks))))
        return undo(log, SaveFailure{carryOverPath, *reason});
    // Both files hold the new data now; a folder that cannot be synced only leaves the
    // rename's durability to the file system, and undoing the save is no longer possible.
    fileops::SyncFolder(folder_.path);
    keepDamagedCopy_ = false;
    return std::nullopt;
}

std::optional<SaveFailure> TankFiles::keepDamagedCopy() {
    const QString carryOverPath = filePath(CarryOverName);
    if (!QFileInfo::exists(carryOverPath))
        return std::nullopt;
    QByteArray bytes;
    if (auto reason = fileops::ReadWhole(carryOverPath, bytes)) {
        return SaveFailure{carryOverPath,
                           QStringLiteral("it cannot be kept as %1 before it is replaced: %2")
                               .arg(DamagedCopyName, *reason)};
    }
    const QString copyPath = filePath(DamagedCopyName);
    if (auto failure = WriteFileAtomically(copyPath, Writing(bytes)))
        return SaveFailure{copyPath, *failure};
    return std::nullopt;
}

SaveFailure TankFiles::undo(DeliveryLogFile& log, SaveFailure failure) {
    if (auto reason = log.restore()) {
        failure.reason +=
            QStringLiteral("; %1 could not be put back as it was: %2").arg(LogFileName, *reason);
    }
    return failure;
}

} // namespace mtbe
