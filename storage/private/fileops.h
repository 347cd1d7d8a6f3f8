#pragma once
// The file operations of a save, each checked and, all but ReadAtMost, passing the fault
// seam first. A result without a value is success; otherwise it holds the failure.

#include "storage/private/filefailure.h"
#include "storage/private/platform.h"

#include <QString>

#include <optional>

class QByteArray;
class QFile;
class QFileDevice;
class QIODevice;

namespace mtbe::fileops {

// Whether anything has the name, a dangling link included.
bool NameTaken(const QString& name);
// Why a file may not be written or replaced: it is no regular file (a missing one may be
// created), or it is a link that leads out of its folder.
[[nodiscard]] std::optional<FileFailure> RefusedForWriting(const QString& name);
// Opens a file the save writes. Refused when it is no regular file, and when it is a link
// that leads out of its folder: nothing is ever written outside the data folder. From then on
// a write past the file-size limit fails instead of ending the process.
[[nodiscard]] std::optional<FileFailure> OpenForWriting(QFile& file, const QString& name,
                                                        platform::Access access);
// At most `limit` bytes of a regular file into `bytes`; a larger file is TooLarge and is not
// read. Reading never passes the seam: what a save can break is what it writes.
[[nodiscard]] std::optional<FileFailure> ReadAtMost(const QString& name, qint64 limit,
                                                    QByteArray& bytes);
// Fails unless every byte is taken. Files are opened unbuffered, so the bytes reach the
// system here, nothing is left for a later flush, and a full disk shows at this step.
[[nodiscard]] std::optional<FileFailure> Write(QIODevice& file, const QByteArray& bytes);
// The same at a byte offset of the open file.
[[nodiscard]] std::optional<FileFailure> WriteAt(QFileDevice& file, qint64 offset,
                                                 const QByteArray& bytes);
// Data of the open file to the disk, so it survives a power cut.
[[nodiscard]] std::optional<FileFailure> SyncData(QFileDevice& file);
[[nodiscard]] std::optional<FileFailure> Resize(QFileDevice& file, qint64 length);
[[nodiscard]] std::optional<FileFailure> Rename(const QString& from, const QString& to);
[[nodiscard]] std::optional<FileFailure> RenameNoReplace(const QString& from, const QString& to);
[[nodiscard]] std::optional<FileFailure> Remove(const QString& path);
// The folder's entries to the disk, so a rename or a new file survives a power cut (passes
// the fault seam on Windows too, where there is nothing else to do).
[[nodiscard]] std::optional<FileFailure> SyncFolder(const QString& path);

} // namespace mtbe::fileops
