#include "storage/tankfiles.h"

#include "core/conversions.h"
#include "storage/atomicwrite.h"
#include "storage/deliverylog.h"
#include "storage/private/carryover.h"
#include "storage/private/damagedcopy.h"
#include "storage/private/deliverylogfile.h"
#include "storage/private/fileops.h"
#include "storage/private/ownfiles.h"
#include "storage/private/temporaryfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <tuple>

namespace mtbe {

namespace {

// A file that nobody may write is one its owner marked read-only (on Windows: its read-only
// attribute). The mode decides, not whether this user may write it: root may write anything.
bool IsMarkedReadOnly(const QString& name) {
    const QFileInfo file(name);
    constexpr QFile::Permissions writable =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return file.isFile() && !(file.permissions() & writable);
}

// Never written: a FIFO, a device, a link out of the folder or to another of its files.
[[nodiscard]] std::optional<FileFailure> RefusedForWriting(const QString& name) {
    if (auto refused = fileops::RefusedForWriting(name))
        return refused;
    return LinkToOwnFile(name);
}

// The writer that puts these bytes in the file, whole.
FileWriter WriterOf(const QByteArray& bytes) {
    return [bytes](QIODevice& file) -> std::optional<QString> {
        if (auto failure = fileops::Write(file, bytes))
            return failure->reason;
        return std::nullopt;
    };
}

// What a four-line file of empty names, "0.00" and 0 would give.
void StartBlank(tankset& tanks, LoadOutcome& outcome, int tank) {
    tanks.tankname[tank].clear();
    tanks.refills[tank] = 0;
    tanks.beforepct[tank] = 0;
    outcome.names[tank].clear();
    outcome.percentages[tank] = 0;
}

// The percentage text is a number or counts as 0; only one beyond the single range, which
// must never reach the tank set, makes the line unusable.
std::optional<float> PercentFromText(const std::string& text) {
    const float percent = static_cast<float>(NumberFromText(text));
    // A double of 1e39, past the float limit of about 3.4e38, becomes infinity here and yields no
    // value.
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
    outcome.percentages[tank] = percent;
    if (percent > 0)
        tanks.afterpct[tank] = percent;
}

// The values are positional and have to follow the field order of `logrecord`.
logrecord RecordOf(const tankset& tanks, int tank, double savedat) {
    return {savedat,
            LogName(tanks.tankname[tank]),
            tanks.refills[tank],
            tanks.gallonsdelivered[tank],
            tanks.gallonsremaining[tank],
            tanks.beforepct[tank],
            tanks.afterpct[tank],
            tanks.deliveredpct[tank]};
}

} // namespace

TankFiles::TankFiles(DataFolder folder) : folder_(std::move(folder)) {}

LoadOutcome TankFiles::load(tankset& tanks) {
    LoadOutcome outcome;
    const QString name = folder_.file(CarryOverName);
    if (!fileops::NameTaken(name)) {
        // The first run: a blank start, nothing to tell.
        for (int tank = 0; tank < TankCount; ++tank)
            StartBlank(tanks, outcome, tank);
        return outcome;
    }

    QByteArray bytes;
    std::optional<FileFailure> unreadable = LinkToOwnFile(name);
    if (!unreadable)
        unreadable = fileops::ReadAtMost(name, CarryOverReadBound, bytes);
    QStringList problems;
    if (unreadable)
        problems << unreadable->reason;
    const std::array<CarryOverLine, TankCount> lines =
        unreadable ? std::array<CarryOverLine, TankCount>{} : ReadCarryOver(bytes);
    for (int tank = 0; tank < TankCount; ++tank) {
        const CarryOverLine& line = lines[tank];
        const std::optional<float> percent =
            line.tank ? PercentFromText(line.tank->percentText) : std::nullopt;
        const bool nameTooLong =
            line.tank && QString::fromStdString(line.tank->tankname).size() > MaxTankNameLength;
        if (percent && !nameTooLong) {
            Fill(tanks, outcome, tank, *line.tank, *percent);
            continue;
        }
        StartBlank(tanks, outcome, tank);
        outcome.blankTanks.push_back(tank);
        if (unreadable)
            continue;
        if (!line.tank)
            problems << line.problem;
        else if (nameTooLong)
            problems << QStringLiteral("the name on line %1 is longer than %L2 characters")
                            .arg(tank + 1)
                            .arg(MaxTankNameLength);
        else
            problems << QStringLiteral("the percentage on line %1 is out of range").arg(tank + 1);
    }
    if (!outcome.blankTanks.empty()) {
        outcome.damaged = true;
        outcome.file = folder_.shownFile(CarryOverName);
        outcome.reason = problems.join(QStringLiteral("; "));
        // A FIFO, a device or a link out of the folder is never replaced, so nothing is kept.
        if (!RefusedForWriting(name)) {
            // What cannot be read whole is kept by renaming it, which reads nothing.
            keeping_ = unreadable ? Keeping::Rename : Keeping::Copy;
            copyFailure_ = unreadable ? unreadable->reason : QString();
            outcome.keptAs = QFileInfo(FreeKeptName(name)).fileName();
        }
    }
    return outcome;
}

std::optional<SaveFailure> TankFiles::save(const tankset& tanks) {
    const QString carryOver = folder_.file(CarryOverName);
    // Checked before anything is written, so a refused save changes nothing.
    if (auto refused = RefusedForWriting(carryOver))
        return failure(CarryOverName, refused->reason);
    if (auto refused = LinkToOwnFile(folder_.file(LogFileName)))
        return failure(LogFileName, refused->reason);
    // One kept by renaming it is moved aside whole, not replaced.
    if (keeping_ != Keeping::Rename && IsMarkedReadOnly(carryOver))
        return failure(CarryOverName, MarkedReadOnly().reason);
    if (IsMarkedReadOnly(folder_.file(LogFileName)))
        return failure(LogFileName, MarkedReadOnly().reason);
    if (keeping_ == Keeping::Copy) {
        if (auto failed = keepDamagedCopy()) {
            copyFailure_ = failed->reason;
            keeping_ = Keeping::Rename;
        }
    }

    DeliveryLogFile log(folder_.file(LogFileName));
    if (auto failed = log.begin())
        return failure(LogFileName, failed->reason);
    QByteArray records;
    for (int tank = 0; tank < TankCount; ++tank)
        records += EncodeLogRecord(RecordOf(tanks, tank, SaveDateFromLocal(folder_.clock())));
    if (auto failed = log.append(records))
        return undo(log, failure(LogFileName, failed->reason));

    if (auto failed = replaceCarryOver(tanks, log))
        return failed;
    // Ignored: both files hold the new data now; a folder that cannot be synced only leaves
    // the rename's durability to the file system, and undoing the save is no longer possible.
    std::ignore = fileops::SyncFolder(folder_.file(QStringLiteral(".")));
    RemoveLeftoverTemporaryFiles(carryOver);
    RemoveLeftoverTemporaryFiles(folder_.file(LogFileName));
    keeping_ = Keeping::Nothing;
    return std::nullopt;
}

// With Nothing set, the next save skips both the copy and the rename. `copyFailure_` may stay, as
// it is read only under Rename.
void TankFiles::replaceWithoutKeeping() {
    keeping_ = Keeping::Nothing;
}

std::optional<SaveFailure> TankFiles::replaceCarryOver(const tankset& tanks, DeliveryLogFile& log) {
    const QString carryOver = folder_.file(CarryOverName);
    QString kept;
    if (keeping_ == Keeping::Rename && fileops::NameTaken(carryOver)) {
        if (auto renamed = KeepByRename(carryOver, kept)) {
            SaveFailure failed = failure(
                CarryOverName, QStringLiteral("it can be neither copied (%1) nor renamed %2 (%3), "
                                              "so it cannot be kept before it is replaced")
                                   .arg(copyFailure_, QFileInfo(FreeKeptName(carryOver)).fileName(),
                                        renamed->reason));
            failed.keptCopyImpossible = true;
            return undo(log, failed);
        }
    }
    const std::optional<WriteFailure> written =
        WriteFileAtomically(carryOver, WriterOf(CarryOverBytes(tanks)));
    if (!written)
        return std::nullopt;
    SaveFailure failed = failure(CarryOverName, written->reason);
    failed.carryOverIntact = written->formerContentKept;
    if (!kept.isEmpty()) {
        if (auto back = fileops::RenameNoReplace(kept, carryOver)) {
            failed.reason += QStringLiteral("; it stays kept as %1, for it could not be renamed "
                                            "back: %2")
                                 .arg(QFileInfo(kept).fileName(), back->reason);
            failed.carryOverIntact = false;
        }
    }
    return undo(log, failed);
}

std::optional<FileFailure> TankFiles::keepDamagedCopy() {
    const QString carryOver = folder_.file(CarryOverName);
    QByteArray bytes;
    if (auto unreadable = fileops::ReadAtMost(carryOver, CarryOverReadBound, bytes))
        return unreadable;
    if (auto failed = KeepCopy(carryOver, bytes))
        return failed;
    keeping_ = Keeping::Nothing; // kept once: a save tried again does not copy it again
    return std::nullopt;
}

SaveFailure TankFiles::failure(const QString& name, const QString& reason) const {
    if (folder_.gone()) {
        // "No such file or directory" alone would leave the operator looking for the file.
        const QString folder = QFileInfo(folder_.shownFile(name)).path();
        return SaveFailure{folder_.shownFile(name),
                           QStringLiteral("its folder %1 was deleted while the calculator ran, so "
                                          "no file can be saved in it (%2)")
                               .arg(QDir::toNativeSeparators(folder), reason),
                           FailureKind::DriveMissing};
    }
    return SaveFailure{folder_.shownFile(name), reason, KindOfReason(reason)};
}

SaveFailure TankFiles::undo(DeliveryLogFile& log, SaveFailure failure) {
    if (auto failed = log.restore()) {
        failure.reason += QStringLiteral("; %1 could not be put back as it was: %2")
                              .arg(LogFileName, failed->reason);
        failure.logIntact = false;
    }
    return failure;
}

} // namespace mtbe
