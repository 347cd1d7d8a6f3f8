#include "storage/private/deliverylogfile.h"

#include "storage/deliverylog.h"
#include "storage/private/fileops.h"
#include "storage/private/temporaryfile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <tuple>

namespace mtbe {

const QString AnotherProgramSaving =
    QStringLiteral("another program is saving to it; try again in a moment");

namespace {

// Another save holds the lock for the few milliseconds of its write and syncs.
constexpr int LockWaitMs = 5000;
constexpr int LockRetryMs = 50;

// The bytes from `start` on that the records give, gaps of 0xFF included, placed one after
// the other by the append rule from a file of `length` bytes.
QByteArray Placed(const QByteArray& records, qint64 length, qint64 start) {
    QByteArray image;
    for (qsizetype at = 0; at < records.size(); at += LogRecordSize) {
        const qint64 offset = AppendOffset(length);
        const qint64 position = offset - start;
        // 0xFF gap bytes make the damaged slot read as NaNs, never as a record of zeros.
        if (image.size() < position)
            image.append(position - image.size(), char(0xFF));
        image.resize(std::max<qsizetype>(image.size(), position + LogRecordSize));
        image.replace(position, LogRecordSize, records.mid(at, LogRecordSize));
        length = std::max(length, offset + LogRecordSize);
    }
    return image;
}

[[nodiscard]] std::optional<FileFailure> Lock(QFile& file) {
    QElapsedTimer waited;
    waited.start();
    while (true) {
        switch (platform::TryLockExclusive(file)) {
        case platform::LockResult::Locked:
        case platform::LockResult::Unsupported: // a file system without locks: as before locks
            return std::nullopt;
        case platform::LockResult::HeldElsewhere:
            break;
        }
        if (waited.elapsed() >= LockWaitMs)
            return OtherFailure(AnotherProgramSaving);
        QThread::msleep(LockRetryMs);
    }
}

// Copied a mebibyte at a time: a log of years is tens of megabytes.
constexpr qint64 CopyChunk = 1024 * 1024;

// The name a new file takes in the log's place: through a link inside the folder, the file
// it leads to, as previous.txt's replacement does.
QString Replaced(const QString& name) {
    const QFileInfo log(name);
    return log.isSymLink() ? log.canonicalFilePath() : name;
}

} // namespace

DeliveryLogFile::DeliveryLogFile(QString name) : name_(std::move(name)) {}

DeliveryLogFile::~DeliveryLogFile() = default;

std::optional<FileFailure> DeliveryLogFile::begin() {
    created_ = platform::KindOf(name_) == FileKind::Missing;
    if (auto failure = fileops::OpenForWriting(file_, name_, platform::Access::WriteOrCreate))
        return failure;
    if (auto failure = Lock(file_))
        return failure;
    length_ = file_.size();
    if (platform::NameCount(file_) > 1) {
        if (auto failure = makePrivateCopy())
            return failure;
    }
    const qint64 firstOffset = AppendOffset(length_);
    if (firstOffset >= length_)
        return std::nullopt;
    QFile reader;
    tailUnreadable_ = std::nullopt;
    if (auto failure = platform::OpenRegularFile(reader, name_, platform::Access::Read)) {
        tailUnreadable_ = failure;
    } else if (!reader.seek(firstOffset) ||
               (coveredTail_ = reader.read(length_ - firstOffset)).size() !=
                   length_ - firstOffset) {
        tailUnreadable_ = OtherFailure(reader.errorString());
        coveredTail_.clear();
    }
    return std::nullopt;
}

std::optional<FileFailure> DeliveryLogFile::makePrivateCopy() {
    QFile reader;
    if (auto failure = platform::OpenRegularFile(reader, name_, platform::Access::Read))
        return failure;
    if (auto failure = CreateTemporaryFile(Replaced(name_), privateCopy_, privateCopyName_))
        return NamesKeptApart(*failure);
    privateCopy_.setPermissions(file_.permissions());
    std::optional<FileFailure> failure;
    for (qint64 copied = 0; copied < length_ && !failure;) {
        const QByteArray chunk = reader.read(std::min(CopyChunk, length_ - copied));
        if (chunk.isEmpty())
            failure = OtherFailure(reader.errorString());
        else
            failure = fileops::Write(privateCopy_, chunk);
        copied += chunk.size();
    }
    if (failure) {
        privateCopy_.close();
        std::ignore = fileops::Remove(privateCopyName_); // a leftover the next save removes
        privateCopyName_.clear();
        return failure;
    }
    written_ = &privateCopy_;
    return std::nullopt;
}

std::optional<FileFailure> DeliveryLogFile::append(const QByteArray& records) {
    const qint64 start = std::min(AppendOffset(length_), length_);
    const QByteArray bytes = Placed(records, length_, start);
    end_ = start + bytes.size();
    if (auto failure = fileops::WriteAt(*written_, start, bytes))
        return failure;
    if (auto failure = fileops::SyncData(*written_))
        return failure;
    if (!privateCopyName_.isEmpty()) {
        // Windows replaces no file that is held open.
        file_.close();
        if (auto failure = fileops::Rename(privateCopyName_, Replaced(name_)))
            return failure;
        privateCopyName_.clear();
        return fileops::SyncFolder(QFileInfo(name_).path());
    }
    if (created_)
        return fileops::SyncFolder(QFileInfo(name_).path());
    return std::nullopt;
}

std::optional<FileFailure> DeliveryLogFile::restore() {
    if (!privateCopyName_.isEmpty()) {
        // The copy never took the log's name: the log is as it was.
        privateCopy_.close();
        return fileops::Remove(privateCopyName_);
    }
    if (end_ < 0)
        return std::nullopt;
    if (written_->size() > std::max(length_, end_))
        return OtherFailure(QStringLiteral("another program added records after this save's, "
                                           "which are kept there with them"));
    if (created_) {
        // Through a link to a file not there before, the file made is the one it leads to:
        // that goes, and the link stays as it was; only while the name still is that file.
        const QFileInfo log(name_);
        const QString made = log.isSymLink() ? log.symLinkTarget() : name_;
        const bool stillMade = platform::IdentityOf(made) == platform::IdentityOf(*written_);
        written_->close();
        if (!stillMade)
            return OtherFailure(QStringLiteral("the file it made was replaced meanwhile, and "
                                               "what has its name now is left alone"));
        return fileops::Remove(made);
    }
    if (auto failure = fileops::Resize(*written_, length_))
        return failure;
    if (tailUnreadable_) {
        return OtherFailure(QStringLiteral("the partial record at its end could not be put back, "
                                           "for it could not be read beforehand (%1)")
                                .arg(tailUnreadable_->reason));
    }
    if (!coveredTail_.isEmpty()) {
        if (auto failure = fileops::WriteAt(*written_, length_ - coveredTail_.size(), coveredTail_))
            return failure;
    }
    return fileops::SyncData(*written_);
}

} // namespace mtbe
