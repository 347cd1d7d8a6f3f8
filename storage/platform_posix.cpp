#include "storage/private/platform.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mtbe::platform {

std::optional<QString> SyncData(QFileDevice& file) {
    if (::fdatasync(file.handle()) != 0)
        return qt_error_string(errno);
    return std::nullopt;
}

std::optional<QString> SyncFolder(const QString& path) {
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

bool IsSameFile(const QFileDevice& file, const QString& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(file.handle(), &opened) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void KillThisProcess() {
    ::raise(SIGKILL);
    ::_exit(137); // not reached: SIGKILL cannot be caught
}

} // namespace mtbe::platform
