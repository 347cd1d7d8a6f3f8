/*
 * Recognises the calculator's own file names and the links that lead to them. LinkToOwnFile
 * follows a chain one link at a time and puts each target's name to IsOwnFileName, so an own file
 * in the middle of a chain is found as well.
 */
#include "storage/private/ownfiles.h"

#include "storage/folderlock.h"
#include "storage/private/damagedcopy.h"
#include "storage/private/platform.h"
#include "storage/private/temporaryfile.h"

#include <QFileInfo>

namespace mtbe {

namespace {

constexpr int MaxLinksFollowed = 40; // as the kernel's own limit

} // namespace

bool IsOwnFileName(const QString& fileName) {
    // QLockFile takes its lock's name with this suffix while it removes a stale lock.
    const QString lockHelper = FolderLock::FileName + QStringLiteral(".rmlock");
    // Case is ignored because some file systems ignore it: there "MTBE-Calculator.LOCK" opens the
    // lock file.
    for (const QString& own : {CarryOverName, LogFileName, FolderLock::FileName, lockHelper}) {
        if (fileName.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return IsTemporaryFileName(CarryOverName, fileName) ||
           IsTemporaryFileName(LogFileName, fileName) || IsKeptName(CarryOverName, fileName);
}

std::optional<FileFailure> LinkToOwnFile(const QString& name) {
    if (platform::LinkOutsideFolder(name))
        return std::nullopt;
    std::optional<QString> next = platform::LinkTarget(name);
    // Links that lead round in a circle end at the bound and are reported as no own file.
    for (int followed = 0; next && followed < MaxLinksFollowed; ++followed) {
        // Only the last part of the path is compared, not the folder it is in.
        const QString target = QFileInfo(*next).fileName();
        if (IsOwnFileName(target)) {
            return FileFailure{FileFailure::Cause::NotRegular,
                               QStringLiteral("it is a link to %1, another of the calculator's "
                                              "own files, and nothing is read or written "
                                              "through it")
                                   .arg(target)};
        }
        next = platform::LinkTarget(*next);
    }
    return std::nullopt;
}

} // namespace mtbe
