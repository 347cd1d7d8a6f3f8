#include "storage/private/deliverylogfile.h"

#include "storage/deliverylog.h"

#include <QFile>
#include <QFileInfo>

namespace mtbe {

namespace {

fileops::Failure SeekTo(QFile& file, qint64 offset) {
    if (!file.seek(offset))
        return file.errorString();
    return std::nullopt;
}

} // namespace

DeliveryLogFile::DeliveryLogFile(QString path) : path_(std::move(path)) {}

fileops::Failure DeliveryLogFile::begin() {
    const QFileInfo info(path_);
    existed_ = info.exists() || info.isSymLink();
    length_ = existed_ ? info.size() : 0;
    coveredTail_.clear();
    touched_ = false;
    const qint64 firstOffset = AppendOffset(length_);
    if (firstOffset >= length_)
        return std::nullopt;
    QFile file(path_);
    if (auto failure = fileops::Open(file, QIODevice::ReadOnly))
        return failure;
    if (auto failure = SeekTo(file, firstOffset))
        return failure;
    coveredTail_ = file.read(length_ - firstOffset);
    if (coveredTail_.size() != length_ - firstOffset)
        return file.errorString();
    return std::nullopt;
}

fileops::Failure DeliveryLogFile::append(const QByteArray& record) {
    QFile file(path_);
    const bool creates = !file.exists();
    if (auto failure = fileops::Open(file, QIODevice::ReadWrite | QIODevice::Unbuffered))
        return failure;
    touched_ = true;
    const qint64 length = file.size();
    const qint64 offset = AppendOffset(length);
    // 0xFF gap bytes make the damaged slot read as NaNs, never as a record of zeros.
    const QByteArray bytes =
        offset > length ? QByteArray(offset - length, char(0xFF)) + record : record;
    if (auto failure = SeekTo(file, std::min(offset, length)))
        return failure;
    if (auto failure = fileops::Write(file, bytes))
        return failure;
    if (auto failure = fileops::SyncData(file))
        return failure;
    file.close();
    if (creates)
        return fileops::SyncFolder(QFileInfo(path_).absolutePath());
    return std::nullopt;
}

fileops::Failure DeliveryLogFile::restore() {
    if (!touched_)
        return std::nullopt;
    if (!existed_)
        return QFileInfo::exists(path_) ? fileops::Remove(path_) : std::nullopt;
    if (auto failure = fileops::Resize(path_, length_))
        return failure;
    QFile file(path_);
    if (auto failure = fileops::Open(file, QIODevice::ReadWrite | QIODevice::Unbuffered))
        return failure;
    if (!coveredTail_.isEmpty()) {
        if (auto failure = SeekTo(file, length_ - coveredTail_.size()))
            return failure;
        if (auto failure = fileops::Write(file, coveredTail_))
            return failure;
    }
    return fileops::SyncData(file);
}

} // namespace mtbe
