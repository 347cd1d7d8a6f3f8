#include "storage/datafolder.h"

#include <QDir>
#include <QFileInfo>

namespace mtbe {

DataFolder DataFolder::current() {
    return {QString(), SystemClock, QDir::currentPath()};
}

QString DataFolder::file(const QString& name) const {
    return path.isEmpty() ? name : QDir(path).filePath(name);
}

QString DataFolder::shownFile(const QString& name) const {
    // A working directory that was renamed is named as it is now; only one deleted has no
    // path, and is named as it was.
    const QString now = QDir::currentPath();
    return QDir(now.isEmpty() ? startPath : now).absoluteFilePath(file(name));
}

bool DataFolder::gone() const {
    // The system has no path for a working directory that was deleted.
    return path.isEmpty() ? QDir::currentPath().isEmpty() : !QFileInfo(path).isDir();
}

} // namespace mtbe
