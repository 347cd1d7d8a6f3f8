#pragma once
// Storage's seam to the system: all of it in platform_posix.cpp and platform_windows.cpp.
// CMake builds the one for the target system. Storage reaches the operating system only
// through here (no #ifdef elsewhere); whoever adds a function adds it to both files, and
// scripts/windows builds the Windows one. A result without a value is success; otherwise it
// holds the failure, with the system's reason.

#include "storage/failurekind.h"
#include "storage/private/filefailure.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QFile;
class QFileDevice;

namespace mtbe::platform {

// The data of the open file to the disk, so it survives a power cut: fdatasync on POSIX,
// FlushFileBuffers on Windows.
[[nodiscard]] std::optional<FileFailure> SyncData(QFileDevice& file);
// The folder's entries to the disk, so a rename or a new file survives a power cut. Windows
// has no such call for a folder: there it does nothing and succeeds.
[[nodiscard]] std::optional<FileFailure> SyncFolder(const QString& path);

// How OpenRegularFile opens a file. None of them empties it: a rewrite in place writes over
// the old bytes and then cuts the file to the new length.
enum class Access {
    Read,          // the file must exist
    Write,         // the file must exist
    WriteOrCreate, // created empty when missing
    CreateNew,     // created; fails with Cause::Exists when anything has the name
};

// Opens `name` into `file` (unbuffered for writing) only when it is a regular file (links
// followed), and never waits: a FIFO, a device, a folder or a socket is refused as NotRegular
// without being read or written. Opened from a descriptor, `file` keeps no file name.
[[nodiscard]] std::optional<FileFailure> OpenRegularFile(QFile& file, const QString& name,
                                                         Access access);

// The same for a file that is written: decided on what is opened, not on a look before it. A
// symbolic link, or a chain of them, is followed only while it leads to names in the folder
// that holds `name` (otherwise: LeadsOutOfFolder), and the name it ends at is opened without
// following a link, relative to that folder, so a link put there since the look is refused
// rather than written through: O_NOFOLLOW and openat on POSIX, the reparse point itself on
// Windows.
[[nodiscard]] std::optional<FileFailure> OpenInFolder(QFile& file, const QString& name,
                                                      Access access);

// What `name` leads to, links followed; Missing also for a dangling link.
FileKind KindOf(const QString& name);

// Where a symbolic link named `name`, or a chain of them, ends, when a link of it leads out
// of the folder that holds `name`; no value for a link that stays there and for a name that
// is no link.
std::optional<QString> LinkOutsideFolder(const QString& name);

// What makes a file itself, whatever name leads to it: the device and the file number on
// POSIX, the volume and the file index on Windows.
struct FileIdentity {
    quint64 volume = 0;
    quint64 file = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Of the file `name` leads to, links followed; none when nothing can be looked at there.
std::optional<FileIdentity> IdentityOf(const QString& name);
// Of the open file; none for a terminal or a pipe that has none.
std::optional<FileIdentity> IdentityOf(QFileDevice& file);

// How many names (hard links) the open file has; 1 when the system cannot tell.
int NameCount(QFileDevice& file);

// What the symbolic link named `name` leads to, the next link of a chain included; none for
// a name that is no link.
std::optional<QString> LinkTarget(const QString& name);

// `from` takes the name `to`, replacing whatever had it.
[[nodiscard]] std::optional<FileFailure> Rename(const QString& from, const QString& to);
// The same, but fails with Cause::Exists when anything, a dangling link included, has `to`.
[[nodiscard]] std::optional<FileFailure> RenameNoReplace(const QString& from, const QString& to);

enum class LockResult { Locked, HeldElsewhere, Unsupported };
// An exclusive lock on the open file among the programs that ask for it, held until the file
// is closed: flock on POSIX, LockFileEx on one byte far past any data on Windows, so readers
// are never kept out. Unsupported: the file system has no locks.
[[nodiscard]] LockResult TryLockExclusive(QFileDevice& file);
// A write past the file-size limit (ulimit -f) fails with EFBIG from now on, like any other
// failed write, instead of ending the process with SIGXFSZ in the middle of a record. POSIX
// only: Windows has no such limit.
void FailWritesBeyondTheSizeLimit();
// Sets the file's modification time to now, as `touch` does; for a file another handle of this
// process holds open with no write sharing too (Windows).
[[nodiscard]] std::optional<FileFailure> TouchFile(const QString& name);
// The system's texts for the errors whose kind the advice tells apart, as the failures word
// them, with their kinds.
[[nodiscard]] std::vector<std::pair<QString, FailureKind>> KnownReasons();
// Ends this process at once, as a crash or a power cut would, with nothing flushed or
// cleaned up: SIGKILL on POSIX, TerminateProcess on Windows. For the tests' fault hook.
[[noreturn]] void KillThisProcess();

} // namespace mtbe::platform
