#include "storage/folderlock.h"

namespace mtbe {

const QString FolderLock::FileName = QStringLiteral("mtbe-calculator.lock");

FolderLock::FolderLock(const DataFolder& folder)
    : lock_(folder.file(FileName)), shownFile_(folder.shownFile(FileName)) {
    // By age a lock is never stale, where the file system has no locks of its own to tell: a
    // calculator may stay open for days. Only one whose process is gone is.
    lock_.setStaleLockTime(0);
}

FolderLock::Result FolderLock::lock() {
    if (lock_.tryLock(0))
        return Result::Locked;
    return lock_.error() == QLockFile::LockFailedError ? Result::HeldElsewhere
                                                       : Result::NotPossible;
}

QString FolderLock::holder() const {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_.getLockInfo(&pid, &host, &application))
        return QStringLiteral("another program");
    return QStringLiteral("process %1 on host %2").arg(pid).arg(host);
}

} // namespace mtbe
