#include "storage/folderlock.h"

#include "storage/private/filefailure.h"
#include "storage/private/ownfiles.h"
#include "storage/private/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <tuple>

namespace mtbe {

namespace {

// A lock file is a few short lines; more is no lock this program reads.
constexpr qint64 LockInfoBound = 4096;
// A lock that reads as no lock (empty, garbage) and is older than this is left over: a
// calculator that has just made its lock writes it at once.
constexpr qint64 UnreadableStaleAfterMs = 10000;
// Another calculator holds the removal lock only while it takes a lock over.
constexpr int RemovalWaitMs = 2000;

constexpr QLatin1String RemovalSuffix(".rmlock");

// Why `name` is no sound lock file of this program, or nothing when it is one or is missing.
std::optional<QString> Unsound(const QString& name) {
    const QFileInfo info(name);
    if (info.isSymLink()) {
        if (const std::optional<QString> end = platform::LinkOutsideFolder(name))
            return LeadsOutOfFolder(*end).reason;
        return QStringLiteral("it is a link, which a lock file never is");
    }
    const FileKind kind = platform::KindOf(name);
    if (kind == FileKind::Missing)
        return std::nullopt;
    if (kind != FileKind::Regular)
        return NotRegular(kind).reason;
    if (info.size() > LockInfoBound)
        return QStringLiteral("it holds %L1 bytes, far more than a lock file").arg(info.size());
    return std::nullopt;
}

} // namespace

const QString FolderLock::FileName = QStringLiteral("mtbe-calculator.lock");

FolderLock::FolderLock(const DataFolder& folder, std::chrono::milliseconds renewEvery)
    : lock_(folder.file(FileName)), file_(folder.file(FileName)),
      carryOver_(folder.file(CarryOverName)), shownFile_(folder.shownFile(FileName)) {
    // QLockFile's own age rule would take over a lock of this PC whose calculator still runs;
    // age counts only for another PC's lock, judged here.
    lock_.setStaleLockTime(0);
    renewal_.setInterval(renewEvery);
    renewal_.callOnTimeout([this] { renew(); });
}

FolderLock::Result FolderLock::lock() {
    holder_.reset();
    takenOver_.reset();
    noLockFile_.reset();
    // QLockFile reads whatever has the names, whole: a FIFO would hang the start, a link to
    // a device or a huge file would fill the memory.
    if ((unsound_ = checkNames()))
        return Result::Unsound;
    // A file-size limit must fail the lock's write, not end the program with an empty lock.
    platform::FailWritesBeyondTheSizeLimit();
    // Left to itself, QLockFile takes a lock of this PC over once its process id names no
    // process here, though a calculator in another PID namespace, or one sharing the folder
    // where locks are not shared, may still renew it. Under its removal lock QLockFile takes
    // nothing over: every takeover is judged here.
    QLockFile removal(file_ + RemovalSuffix);
    const bool judging = removal.tryLock(RemovalWaitMs);
    if (!lock_.tryLock(0)) {
        if (lock_.error() != QLockFile::LockFailedError) {
            noLockFile_ = whyNoLockFile();
            return holdCarryOver();
        }
        holder_ = readHolder();
        if (!judging || !takeOverStale(removal))
            return Result::HeldElsewhere;
        holder_.reset();
    }
    renewal_.start();
    return Result::Locked;
}

// QLockFile tells no reason: making, writing and syncing a file of the lock's name does. What
// was made is removed again.
NoLockFile FolderLock::whyNoLockFile() const {
    QString reason;
    QFile probe;
    if (const auto failure = platform::OpenRegularFile(probe, file_, platform::Access::CreateNew)) {
        reason = failure->reason;
    } else {
        if (probe.write("\n", 1) != 1)
            reason = probe.errorString();
        else if (const auto unsynced = platform::SyncData(probe))
            reason = unsynced->reason;
        else
            reason = QStringLiteral("the lock file could be made only on a second try");
        probe.close();
        QFile::remove(file_);
    }
    return {reason, KindOfReason(reason)};
}

// The lines QLockFile writes: process id, program, host name, machine id, boot id.
std::optional<LockHolder> FolderLock::readHolder() const {
    QFile reader;
    if (platform::OpenRegularFile(reader, file_, platform::Access::Read))
        return std::nullopt;
    const QList<QByteArray> lines = reader.read(LockInfoBound).split('\n');
    bool isNumber = false;
    LockHolder holder;
    holder.pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || holder.pid <= 0)
        return std::nullopt;
    holder.host = QString::fromUtf8(lines.value(2));
    const QByteArray machine = lines.value(3);
    const QByteArray ourMachine = QSysInfo::machineUniqueId();
    // As QLockFile tells this PC from another: by machine id where both have one.
    holder.thisPc = !machine.isEmpty() && !ourMachine.isEmpty()
                        ? machine == ourMachine
                        : holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    holder.bootId = lines.value(4);
    holder.renewedAt = QFileInfo(file_).lastModified().toUTC();
    return holder;
}

// A time stamp ahead of this PC's clock counts as fresh: the other PC's clock may be ahead. A
// lock of this PC made before it last started names a process that ended with that run.
bool FolderLock::renewedLately(const LockHolder& holder) const {
    if (holder.thisPc && !holder.bootId.isEmpty() && holder.bootId != QSysInfo::bootUniqueId())
        return false;
    return !holder.renewedAt.isValid() ||
           holder.renewedAt.msecsTo(QDateTime::currentDateTimeUtc()) <=
               std::chrono::milliseconds(StaleAfter).count();
}

// A folder that takes no new file may still hold a writable previous.txt, which the save
// rewrites in place: an operating-system lock on it, shared for reading, keeps a second
// calculator out instead. The save's own lock is on log.dat, so it never meets this one.
FolderLock::Result FolderLock::holdCarryOver() {
    if (platform::OpenRegularFile(heldCarryOver_, carryOver_, platform::Access::Read))
        return Result::NotPossible;
    switch (platform::TryLockExclusive(heldCarryOver_)) {
    case platform::LockResult::Locked:
        noLockFile_->excludedAllTheSame = true;
        return Result::Locked;
    case platform::LockResult::HeldElsewhere:
        heldCarryOver_.close();
        noLockFile_.reset();
        return Result::HeldElsewhere;
    case platform::LockResult::Unsupported:
        break;
    }
    heldCarryOver_.close();
    return Result::NotPossible;
}

std::optional<std::pair<QString, QString>> FolderLock::checkNames() const {
    for (const QString& name : {file_, file_ + RemovalSuffix})
        if (const std::optional<QString> what = Unsound(name))
            return std::pair{QFileInfo(name).fileName(), *what};
    return std::nullopt;
}

// Under the removal lock, so two calculators that find the same stale lock do not both take
// it. A lock renewed lately is live whatever process id it names. An older one of this PC is
// QLockFile's to judge, by whether its process still runs; another PC's is stale, and so is one
// that reads as no lock once it is old enough (a calculator that has just made its lock writes
// it at once).
bool FolderLock::takeOverStale(QLockFile& removal) {
    if (holder_ && renewedLately(*holder_))
        return false;
    if (holder_ && holder_->thisPc) {
        removal.unlock();
        return lock_.tryLock(0);
    }
    const bool stale = holder_ || QFileInfo(file_).lastModified().msecsTo(
                                      QDateTime::currentDateTime()) > UnreadableStaleAfterMs;
    if (!stale || !lock_.removeStaleLockFile() || !lock_.tryLock(0))
        return false;
    takenOver_ = holder_;
    return true;
}

void FolderLock::renew() {
    // Ignored: a failed renewal is tried again at the next one; five minutes of them are
    // needed before another PC takes the folder.
    std::ignore = platform::TouchFile(file_);
}

} // namespace mtbe
