#pragma once
// The file operations of a save, each checked and, all but ReadWhole, passing the fault
// seam first. A result without a value is success; otherwise it holds the system's reason.

#include <QIODevice>
#include <QString>

#include <optional>

class QFileDevice;
class QSaveFile;

namespace mtbe::fileops {

using Failure = std::optional<QString>;

Failure Open(QFileDevice& file, QIODevice::OpenMode mode);
// The whole file into `bytes`. Reading never passes the seam: what a save can break is
// what it writes.
Failure ReadWhole(const QString& path, QByteArray& bytes);
// Fails unless every byte is taken. Files are opened Unbuffered, so the bytes reach the
// system here, nothing is left for a later flush, and a full disk shows at this step.
Failure Write(QFileDevice& file, const QByteArray& bytes);
// Data of the open file to the disk, so it survives a power cut.
Failure SyncData(QFileDevice& file);
Failure Commit(QSaveFile& file);
Failure Resize(const QString& path, qint64 length);
Failure Remove(const QString& path);
// The folder's entries to the disk, so a rename or a new file survives a power cut (passes
// the fault seam on Windows too, where there is nothing else to do).
Failure SyncFolder(const QString& path);

} // namespace mtbe::fileops
