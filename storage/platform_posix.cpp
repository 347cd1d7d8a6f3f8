/*
 * Opens, syncs, locks, renames and inspects files through POSIX and Linux calls, turning errno
 * into values the caller can act on. Where a function returns an optional FileFailure, an empty
 * result means success. Both ways of opening end in TakeRegularFile, which checks the open
 * descriptor rather than the name and then gives it to the QFile. OpenInFolder first walks the
 * links with EndInFolder, relative to a folder descriptor it holds open, while OpenRegularFile
 * lets the kernel follow them. errno has to be read before any further call, such as close, can
 * change it.
 */
#include "storage/private/platform.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mtbe::platform {

namespace {

constexpr int MaxLinksFollowed = 40; // as the kernel's own limit

QByteArray Native(const QString& name) {
    return QFile::encodeName(name);
}

// Needs a mode from stat or fstat: a symbolic link's own mode, as lstat gives it, would come out
// as Other.
FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

[[nodiscard]] FileFailure FromErrno(int error) {
    // ENOTDIR counts as Missing because a path that runs through a non-folder names nothing.
    // ELOOP, ENOSPC and the rest fall to Other and differ only in their text.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {FileFailure::Cause::Missing, qt_error_string(error)};
    case EEXIST:
        return {FileFailure::Cause::Exists, qt_error_string(error)};
    case EACCES:
    case EPERM:
    case EROFS:
        return {FileFailure::Cause::Denied, qt_error_string(error)};
    default:
        return {FileFailure::Cause::Other, qt_error_string(error)};
    }
}

// No mode truncates, so Write and WriteOrCreate keep the bytes already in the file. O_EXCL makes
// CreateNew fail with EEXIST on a taken name, even a dangling link.
int OpenFlags(Access access) {
    switch (access) {
    case Access::Read:
        return O_RDONLY;
    case Access::Write:
        return O_WRONLY;
    case Access::WriteOrCreate:
        return O_WRONLY | O_CREAT;
    case Access::CreateNew:
        return O_WRONLY | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

// The folder part of a path in bytes: "." for a bare name.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    // For "a/log.dat" the slash is at 1 and the result is "a". For "/log.dat" it is at 0, where
    // left(0) would give an empty path instead of the root.
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Compares device and inode, so two spellings of one folder match. A folder that cannot be looked
// at counts as different.
bool SameFolder(const QByteArray& a, const struct stat& b) {
    struct stat folder {};
    return ::stat(a.constData(), &folder) == 0 && folder.st_dev == b.st_dev &&
           folder.st_ino == b.st_ino;
}

// What the symbolic link at `path` leads to, a relative target counted from the link's own
// folder; none when `path` is no link.
std::optional<QByteArray> NextInChain(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return std::nullopt;
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
    if (length < 0)
        return std::nullopt;
    // readlink writes no terminating zero and returns the length, so the buffer is cut to it.
    target.truncate(length);
    // A link "a/x" holding "b" gives "a/b", which the next lstat can use from the current
    // directory.
    if (!target.startsWith('/'))
        target = FolderOf(path) + '/' + target;
    return target;
}

// O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
int DescriptorFlags(Access access) {
    // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of programs started later.
    return OpenFlags(access) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}

FileFailure OpenFailure(int error, const QString& name) {
    // ENXIO: a FIFO opened for writing that no one reads.
    if (error == ENXIO || error == EISDIR || error == EWOULDBLOCK) {
        // These errors can mean that the name is no regular file. A folder opened for writing
        // gives EISDIR and is reported as a Directory. A name that is regular or gone by now keeps
        // the plain errno reason.
        const FileKind kind = KindOf(name);
        if (kind != FileKind::Regular && kind != FileKind::Missing)
            return NotRegular(kind);
    }
    return FromErrno(error);
}

// Hands `descriptor` to `file` when it is a regular file, and closes it otherwise.
std::optional<FileFailure> TakeRegularFile(QFile& file, int descriptor, Access access) {
    // The caller gives up `descriptor` here: on each failure it is closed, and on success the
    // QFile closes it.
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        const int error = errno;
        ::close(descriptor);
        return FromErrno(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return NotRegular(KindOfMode(opened.st_mode));
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // Writes unbuffered, so that a full disk shows at the write; reads buffered, so that
    // reading line by line costs no system call per byte.
    const QIODevice::OpenMode mode =
        access == Access::Read ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Unbuffered;
    // AutoCloseHandle passes ownership only when open succeeds, so the failure branch still has to
    // close the descriptor.
    if (!file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return OtherFailure(file.errorString());
    }
    return std::nullopt;
}

// Follows the links that `end`, a name in `folder`, starts, as long as each leads to a name
// in that same folder; `end` becomes the name the chain ends at. A link that leaves the folder
// is refused.
std::optional<FileFailure> EndInFolder(int folder, const QByteArray& folderPath, QByteArray& end) {
    struct stat folderStatus {};
    if (::fstat(folder, &folderStatus) != 0)
        return FromErrno(errno);
    for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
        struct stat status {};
        // A name that is missing or cannot be examined also ends the chain without a failure; the
        // open that follows creates it or reports the reason.
        if (::fstatat(folder, end.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(status.st_mode))
            return std::nullopt;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(folder, end.constData(), target.data(), target.size());
        if (length < 0)
            return FromErrno(errno);
        target.truncate(length);
        if (target.contains('/')) {
            // With the target "./b.dat" the folder part is ".", which has the same device and
            // inode as `folder`, so `end` becomes "b.dat". An absolute target passes the same
            // test, as fstatat ignores `folder` for absolute paths.
            const QByteArray targetFolder = FolderOf(target);
            struct stat there {};
            const bool inFolder = ::fstatat(folder, targetFolder.constData(), &there, 0) == 0 &&
                                  there.st_dev == folderStatus.st_dev &&
                                  there.st_ino == folderStatus.st_ino;
            if (!inFolder) {
                return LeadsOutOfFolder(
                    QFile::decodeName(target.startsWith('/') ? target : folderPath + '/' + target));
            }
            target = target.mid(target.lastIndexOf('/') + 1);
        }
        end = target;
    }
    // Reached after 40 links, which is also how a loop of links ends.
    return FromErrno(ELOOP);
}

} // namespace

// fdatasync writes the data and the file size needed to read it back, but may leave timestamps
// behind. Bytes still in a QFile buffer are not covered, which the unbuffered writes of
// TakeRegularFile avoid.
std::optional<FileFailure> SyncData(QFileDevice& file) {
    if (::fdatasync(file.handle()) != 0)
        return FromErrno(errno);
    return std::nullopt;
}

// Makes a created or renamed name last through a crash; syncing the file alone does not promise
// that for its folder entry.
std::optional<FileFailure> SyncFolder(const QString& path) {
    const int folder = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return FromErrno(errno);
    const bool synced = ::fsync(folder) == 0;
    const int error = errno;
    ::close(folder);
    if (!synced)
        return FromErrno(error);
    return std::nullopt;
}

std::optional<FileFailure> OpenRegularFile(QFile& file, const QString& name, Access access) {
    // The mode 0666 matters only when the file is created, and the process's umask reduces it.
    const int descriptor = ::open(Native(name).constData(), DescriptorFlags(access), 0666);
    if (descriptor < 0)
        return OpenFailure(errno, name);
    return TakeRegularFile(file, descriptor, access);
}

std::optional<FileFailure> OpenInFolder(QFile& file, const QString& name, Access access) {
    const QByteArray path = Native(name);
    // The open folder stays the same one even if its path is renamed or replaced, so the link
    // checks and the openat below look in one place.
    const int folder = ::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return FromErrno(errno);
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    QByteArray end = path.mid(path.lastIndexOf('/') + 1);
    std::optional<FileFailure> refused = EndInFolder(folder, FolderOf(path), end);
    int descriptor = -1;
    if (!refused) {
        // Not followed: a link put in the name's place since the look above is refused here.
        descriptor = ::openat(folder, end.constData(), DescriptorFlags(access) | O_NOFOLLOW, 0666);
        if (descriptor < 0)
            refused = errno == ELOOP ? ReplacedByLink() : OpenFailure(errno, name);
    }
    ::close(folder);
    if (refused)
        return refused;
    return TakeRegularFile(file, descriptor, access);
}

FileKind KindOf(const QString& name) {
    struct stat status {};
    // stat follows links, so a dangling link is Missing. A name that cannot be reached for another
    // reason, such as EACCES, is Other.
    if (::stat(Native(name).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
    return KindOfMode(status.st_mode);
}

std::optional<QString> LinkOutsideFolder(const QString& name) {
    QByteArray path = Native(name);
    struct stat folder {};
    if (::stat(FolderOf(path).constData(), &folder) != 0)
        return std::nullopt;
    for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
        const std::optional<QByteArray> target = NextInChain(path);
        if (!target)
            return std::nullopt;
        // Each step is compared with the first name's folder, so a chain that leaves and comes
        // back is still reported, with the first target outside.
        if (!SameFolder(FolderOf(*target), folder))
            return QFile::decodeName(*target);
        path = *target;
    }
    // A chain still going after 40 links is reported as if it led outside.
    return QFile::decodeName(path);
}

int NameCount(QFileDevice& file) {
    struct stat status {};
    // Counts hard links. When the count cannot be read, the file is taken to have a single name.
    if (::fstat(file.handle(), &status) != 0)
        return 1;
    return static_cast<int>(status.st_nlink);
}

// Goes one link further only, and the target need not exist.
std::optional<QString> LinkTarget(const QString& name) {
    if (const std::optional<QByteArray> target = NextInChain(Native(name)))
        return QFile::decodeName(*target);
    return std::nullopt;
}

// Links are followed, and hard links to one file give equal identities.
std::optional<FileIdentity> IdentityOf(const QString& name) {
    struct stat status {};
    if (::stat(Native(name).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// Asks the open descriptor, so the answer stays with this file even after its name is given to
// another.
std::optional<FileIdentity> IdentityOf(QFileDevice& file) {
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// Replaces an existing `to` in one step. A symbolic link at either name is itself moved or
// replaced, not followed.
std::optional<FileFailure> Rename(const QString& from, const QString& to) {
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        return FromErrno(errno);
    return std::nullopt;
}

std::optional<FileFailure> RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = Native(from);
    const QByteArray target = Native(to);
    // The kernel checks the name and renames in one step, so a taken name gives EEXIST and stays
    // untouched.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS)
        return FromErrno(errno);
    // A file system without the flag: the name is checked first, which leaves a window that
    // the folder lock keeps this program's own saves out of.
    struct stat status {};
    // lstat, so that a dangling link also counts as a taken name.
    if (::lstat(target.constData(), &status) == 0)
        return FromErrno(EEXIST);
    return Rename(from, to);
}

LockResult TryLockExclusive(QFileDevice& file) {
    // The lock is advisory and belongs to this opening of the file: a second open conflicts even
    // within the same process. LOCK_NB returns at once instead of waiting.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) == 0)
        return LockResult::Locked;
    return errno == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Unsupported;
}

// With the signal ignored, a write past the limit fails with EFBIG instead of ending the process.
// This holds for the whole process.
void FailWritesBeyondTheSizeLimit() {
    ::signal(SIGXFSZ, SIG_IGN);
}

std::optional<FileFailure> TouchFile(const QString& name) {
    // A null time pointer sets both access and modification time to now. A missing file is not
    // created.
    if (::utimensat(AT_FDCWD, Native(name).constData(), nullptr, 0) != 0)
        return FromErrno(errno);
    return std::nullopt;
}

std::vector<std::pair<QString, FailureKind>> KnownReasons() {
    std::vector<std::pair<QString, FailureKind>> known;
    const std::pair<int, FailureKind> errors[] = {
        {ENOSPC, FailureKind::NoSpace},         {EDQUOT, FailureKind::NoSpace},
        {EACCES, FailureKind::NotWritable},     {EPERM, FailureKind::NotWritable},
        {EROFS, FailureKind::NotWritable},      {ETXTBSY, FailureKind::InUse},
        {ENOENT, FailureKind::DriveMissing},    {ENODEV, FailureKind::DriveMissing},
        {ENXIO, FailureKind::DriveMissing},     {ESTALE, FailureKind::DriveMissing},
        {ENOTCONN, FailureKind::DriveMissing},  {EHOSTDOWN, FailureKind::DriveMissing},
        {ENOMEDIUM, FailureKind::DriveMissing},
    };
    // The texts come from qt_error_string, as in FromErrno, so a reason kept only as text can be
    // matched to its kind.
    for (const auto& [error, kind] : errors)
        known.emplace_back(qt_error_string(error), kind);
    return known;
}

// Ends the process with no destructors, exit handlers or buffer flushes, as a crash would.
void KillThisProcess() {
    ::raise(SIGKILL);
    ::_exit(137); // not reached: SIGKILL cannot be caught
}

} // namespace mtbe::platform
