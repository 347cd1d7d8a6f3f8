/*
 * Looks for the file's resolved path among the link targets of this process's open descriptors.
 */
#include "tests/support/openfiles.h"

#include <QDir>
#include <QFileInfo>

namespace mtbe::test {

bool IsHeldOpen(const QString& path) {
    // The kernel's links name resolved paths, so an unresolved symlink would not match.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : descriptors.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

} // namespace mtbe::test
