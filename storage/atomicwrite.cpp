#include "storage/atomicwrite.h"

#include "storage/private/fileops.h"
#include "storage/private/platform.h"

#include <QFile>
#include <QSaveFile>

namespace mtbe {

namespace {

fileops::Failure WriteSyncCommit(QSaveFile& file, const FileWriter& write) {
    // A buffered QSaveFile keeps a small file in memory and commit() ignores a failing
    // final write (QTBUG-75077); unbuffered, a failing write shows here, and the sync
    // before the rename shows a failure of the disk itself.
    if (auto failure = write(file))
        return failure;
    if (auto failure = fileops::SyncData(file))
        return failure;
    return fileops::Commit(file);
}

fileops::Failure WriteBack(const QString& path, const QByteArray& former) {
    QFile file(path);
    if (auto failure =
            fileops::Open(file, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure;
    if (auto failure = fileops::Write(file, former))
        return failure;
    return fileops::SyncData(file);
}

} // namespace

std::optional<QString> WriteFileAtomically(const QString& path, const FileWriter& write) {
    // Kept for the in-place case; when the file cannot be read there is nothing to keep.
    QByteArray former;
    fileops::ReadWhole(path, former);

    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (auto failure = fileops::Open(file, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure;
    // QSaveFile does not tell whether it fell back to writing in place; the open handle then
    // is the target file itself.
    const bool inPlace = platform::IsSameFile(file, path);
    auto failure = WriteSyncCommit(file, write);
    if (failure) {
        file.cancelWriting();
        if (inPlace) {
            file.commit(); // only closes the handle: writing was cancelled
            if (auto lost = WriteBack(path, former))
                *failure +=
                    QStringLiteral("; its former content could not be written back: ") + *lost;
        }
    }
    return failure;
}

} // namespace mtbe
