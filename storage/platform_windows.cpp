#include "storage/private/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace mtbe::platform {

namespace {

constexpr int MaxLinksFollowed = 40; // as the POSIX build follows them

// Qt hands out a C runtime descriptor; the system calls want the handle behind it.
HANDLE SystemHandle(const QFileDevice& file) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
}

// The pointer leads into `native` and lasts only as long as that string is alive and unchanged, so
// a caller keeps the string in a variable or within the one call.
const wchar_t* Wide(const QString& native) {
    return reinterpret_cast<const wchar_t*>(native.utf16());
}

[[nodiscard]] FileFailure FromLastError() {
    const DWORD error = ::GetLastError();
    const QString reason = qt_error_string(static_cast<int>(error));
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {FileFailure::Cause::Missing, reason};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return {FileFailure::Cause::Exists, reason};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
        return {FileFailure::Cause::Denied, reason};
    default:
        return {FileFailure::Cause::Other, reason};
    }
}

DWORD Disposition(Access access) {
    switch (access) {
    // None of the values chosen here empties an existing file; CREATE_ALWAYS or TRUNCATE_EXISTING
    // would.
    case Access::Read:
    case Access::Write:
        return OPEN_EXISTING;
    case Access::WriteOrCreate:
        return OPEN_ALWAYS;
    case Access::CreateNew:
        return CREATE_NEW;
    }
    return OPEN_EXISTING;
}

FileKind KindOfHandle(HANDLE handle) {
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
        return FileKind::Regular;
    case FILE_TYPE_CHAR:
        return FileKind::CharacterDevice;
    case FILE_TYPE_PIPE:
        return FileKind::Fifo;
    default:
        return FileKind::Other;
    }
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// Opens `name` with `flags` (FILE_FLAG_OPEN_REPARSE_POINT: a link is opened itself, not
// followed, and refused) into `file` when it is a regular file.
std::optional<FileFailure> OpenHandle(QFile& file, const QString& name, Access access,
                                      DWORD flags) {
    const QString native = QDir::toNativeSeparators(name);
    if (KindOf(name) == FileKind::Directory)
        return NotRegular(FileKind::Directory);
    const bool reading = access == Access::Read;
    // Shared like a POSIX file: the history may read log.dat while a save writes it.
    const HANDLE handle = ::CreateFileW(Wide(native), reading ? GENERIC_READ : GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, Disposition(access), flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FromLastError();
    BY_HANDLE_FILE_INFORMATION information{};
    if ((flags & FILE_FLAG_OPEN_REPARSE_POINT) &&
        (!::GetFileInformationByHandle(handle, &information) ||
         (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        ::CloseHandle(handle);
        return ReplacedByLink();
    }
    const FileKind kind = KindOfHandle(handle);
    if (kind != FileKind::Regular) {
        ::CloseHandle(handle);
        return NotRegular(kind);
    }
    const int descriptor =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), reading ? _O_RDONLY : _O_WRONLY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        return OtherFailure(QStringLiteral("no descriptor for the open file"));
    }
    const QIODevice::OpenMode mode =
        reading ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (!file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
        ::_close(descriptor);
        return OtherFailure(file.errorString());
    }
    return std::nullopt;
}

// The folder is resolved, not the name in it: the last part of the path may be missing or a link
// itself.
QString CanonicalFolder(const QString& path) {
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

[[nodiscard]] std::optional<FileFailure> Move(const QString& from, const QString& to, DWORD flags) {
    if (!::MoveFileExW(Wide(QDir::toNativeSeparators(from)), Wide(QDir::toNativeSeparators(to)),
                       flags | MOVEFILE_WRITE_THROUGH))
        return FromLastError();
    return std::nullopt;
}

} // namespace

std::optional<FileFailure> SyncData(QFileDevice& file) {
    if (!::FlushFileBuffers(SystemHandle(file)))
        return FromLastError();
    return std::nullopt;
}

std::optional<FileFailure> SyncFolder(const QString&) {
    return std::nullopt;
}

std::optional<FileFailure> OpenRegularFile(QFile& file, const QString& name, Access access) {
    return OpenHandle(file, name, access, FILE_ATTRIBUTE_NORMAL);
}

std::optional<FileFailure> OpenInFolder(QFile& file, const QString& name, Access access) {
    if (const std::optional<QString> end = LinkOutsideFolder(name))
        return LeadsOutOfFolder(*end);
    // A link inside the folder is followed to the name it ends at, which is then opened as
    // it is: a link or junction put there since is opened itself, seen, and refused.
    QString end = name;
    for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
        const std::optional<QString> next = LinkTarget(end);
        if (!next)
            break;
        end = *next;
    }
    return OpenHandle(file, end, access, FILE_FLAG_OPEN_REPARSE_POINT);
}

FileKind KindOf(const QString& name) {
    const DWORD attributes = ::GetFileAttributesW(Wide(QDir::toNativeSeparators(name)));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::Regular;
}

std::optional<QString> LinkOutsideFolder(const QString& name) {
    const QFileInfo link(name);
    if (!link.isSymLink())
        return std::nullopt;
    // canonicalFilePath() follows the whole chain; a dangling link has none.
    const QString end = link.exists() ? link.canonicalFilePath() : link.symLinkTarget();
    // Compared without case, as C:\Data and c:\data usually name one folder.
    if (CanonicalFolder(end).compare(CanonicalFolder(name), Qt::CaseInsensitive) != 0)
        return QDir::toNativeSeparators(end);
    return std::nullopt;
}

std::optional<FileIdentity> IdentityOf(const QString& name) {
    // No access asked, only the file's information: a file open elsewhere, or one the user may
    // not read, is looked at all the same; a folder needs the backup flag to be opened at all.
    const HANDLE handle =
        ::CreateFileW(Wide(QDir::toNativeSeparators(name)), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

std::optional<FileIdentity> IdentityOf(QFileDevice& file) {
    if (KindOfHandle(SystemHandle(file)) != FileKind::Regular)
        return std::nullopt;
    return IdentityOfHandle(SystemHandle(file));
}

int NameCount(QFileDevice& file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(SystemHandle(file), &information))
        return 1;
    return static_cast<int>(information.nNumberOfLinks);
}

std::optional<QString> LinkTarget(const QString& name) {
    const QFileInfo link(name);
    if (!link.isSymbolicLink())
        return std::nullopt;
    return link.symLinkTarget();
}

std::optional<FileFailure> Rename(const QString& from, const QString& to) {
    return Move(from, to, MOVEFILE_REPLACE_EXISTING);
}

std::optional<FileFailure> RenameNoReplace(const QString& from, const QString& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    return Move(from, to, 0);
}

LockResult TryLockExclusive(QFileDevice& file) {
    // Windows locks are mandatory for the bytes they cover: one byte far past any record keeps
    // the program's writers apart without keeping a reader out of the records.
    OVERLAPPED at{};
    // The two halves make offset 2^63 - 2, so the one locked byte is the second to last that a
    // signed 64-bit offset can reach.
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(SystemHandle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                     0, &at))
        return LockResult::Locked;
    // With LOCKFILE_FAIL_IMMEDIATELY a lock held elsewhere comes back as this error instead of a
    // wait.
    return ::GetLastError() == ERROR_LOCK_VIOLATION ? LockResult::HeldElsewhere
                                                    : LockResult::Unsupported;
}

void FailWritesBeyondTheSizeLimit() {}

std::optional<FileFailure> TouchFile(const QString& name) {
    // Writing attributes only is not kept out by the sharing of a handle open for writing.
    const HANDLE handle = ::CreateFileW(Wide(QDir::toNativeSeparators(name)), FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FromLastError();
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const bool set = ::SetFileTime(handle, nullptr, nullptr, &now);
    const FileFailure failure = FromLastError();
    ::CloseHandle(handle);
    if (!set)
        return failure;
    return std::nullopt;
}

std::vector<std::pair<QString, FailureKind>> KnownReasons() {
    std::vector<std::pair<QString, FailureKind>> known;
    // Windows' own codes, and the C runtime's errno where a descriptor's write failed.
    const std::pair<DWORD, FailureKind> codes[] = {
        {ERROR_DISK_FULL, FailureKind::NoSpace},
        {ERROR_HANDLE_DISK_FULL, FailureKind::NoSpace},
        {ERROR_SHARING_VIOLATION, FailureKind::InUse},
        {ERROR_LOCK_VIOLATION, FailureKind::InUse},
        {ERROR_ACCESS_DENIED, FailureKind::NotWritable},
        {ERROR_WRITE_PROTECT, FailureKind::NotWritable},
        {ERROR_NOT_READY, FailureKind::DriveMissing},
        {ERROR_PATH_NOT_FOUND, FailureKind::DriveMissing},
        {ERROR_INVALID_DRIVE, FailureKind::DriveMissing},
        {ERROR_BAD_NETPATH, FailureKind::DriveMissing},
        {ERROR_BAD_NET_NAME, FailureKind::DriveMissing},
        {ERROR_NETNAME_DELETED, FailureKind::DriveMissing},
        {ERROR_DEV_NOT_EXIST, FailureKind::DriveMissing},
        {ERROR_UNEXP_NET_ERR, FailureKind::DriveMissing},
    };
    for (const auto& [code, kind] : codes)
        known.emplace_back(qt_error_string(static_cast<int>(code)), kind);
    const std::pair<int, FailureKind> errors[] = {
        {ENOSPC, FailureKind::NoSpace},
        {EACCES, FailureKind::NotWritable},
        {EROFS, FailureKind::NotWritable},
    };
    for (const auto& [error, kind] : errors)
        known.emplace_back(QString::fromLocal8Bit(std::strerror(error)), kind);
    return known;
}

void KillThisProcess() {
    // The exit code of QProcess::kill(), which QProcess reports as a crash.
    constexpr UINT killed = 0xf291;
    ::TerminateProcess(::GetCurrentProcess(), killed);
    ::ExitProcess(killed); // not reached: a process cannot outlive its own termination
}

} // namespace mtbe::platform
