/*
 * Builds file names from the folder's path, or leaves them bare when that path is empty.
 */
#include "storage/datafolder.h"

#include <QDir>

namespace mtbe {

DataFolder DataFolder::current() {
    return {QString(), SystemClock};
}

QString DataFolder::file(const QString& name) const {
    return path.isEmpty() ? name : QDir(path).filePath(name);
}

QString DataFolder::shownFile(const QString& name) const {
    // An already absolute name passes through absoluteFilePath unchanged.
    return QDir::current().absoluteFilePath(file(name));
}

} // namespace mtbe
