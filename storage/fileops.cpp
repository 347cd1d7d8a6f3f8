#include "fileops.h"

#include "faultpoint.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mtbe::fileops {

namespace {

Failure Injected(FileStep step) {
    if (const int error = InjectedFault(step))
        return qt_error_string(error);
    return std::nullopt;
}

} // namespace

Failure Open(QFileDevice& file, QIODevice::OpenMode mode) {
    if (auto fault = Injected(FileStep::Open))
        return fault;
    if (!file.open(mode))
        return file.errorString();
    return std::nullopt;
}

Failure Write(QFileDevice& file, const QByteArray& bytes) {
    if (auto fault = Injected(FileStep::Write))
        return fault;
    const qint64 written = file.write(bytes);
    if (written == bytes.size())
        return std::nullopt;
    if (written < 0)
        return file.errorString();
    return QStringLiteral("only %1 of %2 bytes written").arg(written).arg(bytes.size());
}

Failure Flush(QFileDevice& file) {
    if (auto fault = Injected(FileStep::Flush))
        return fault;
    if (!file.flush())
        return file.errorString();
    return std::nullopt;
}

Failure SyncData(QFileDevice& file) {
    if (auto fault = Injected(FileStep::Sync))
        return fault;
    if (::fdatasync(file.handle()) != 0)
        return qt_error_string(errno);
    return std::nullopt;
}

Failure Commit(QSaveFile& file) {
    if (auto fault = Injected(FileStep::Commit))
        return fault;
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

Failure Resize(const QString& path, qint64 length) {
    if (auto fault = Injected(FileStep::Resize))
        return fault;
    QFile file(path);
    if (!file.resize(length))
        return file.errorString();
    return std::nullopt;
}

Failure Remove(const QString& path) {
    if (auto fault = Injected(FileStep::Remove))
        return fault;
    QFile file(path);
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

Failure SyncFolder(const QString& path) {
    if (auto fault = Injected(FileStep::FolderSync))
        return fault;
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return qt_error_string(errno);
    const bool synced = ::fsync(folder) == 0;
    const int error = errno;
    ::close(folder);
    if (!synced)
        return qt_error_string(error);
    return std::nullopt;
}

} // namespace mtbe::fileops
