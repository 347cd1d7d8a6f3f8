#pragma once
// Why a file could not be opened, read or renamed, as a value the save can act on: a kept
// copy takes the next name when its name is taken, a folder that refuses a new file is
// written in place, and a file that is no regular file is refused by what it is.

#include <QString>

namespace mtbe {

// What a name leads to, links followed.
enum class FileKind {
    Missing,
    Regular,
    Directory,
    Fifo,
    CharacterDevice,
    BlockDevice,
    Socket,
    Other
};

struct FileFailure {
    enum class Cause {
        Missing,    // nothing has the name (a dangling link neither, when opened)
        Exists,     // the name is taken, by anything, a dangling link included
        Denied,     // no permission, or a read-only file system
        NotRegular, // a FIFO, a device, a folder or a socket: never opened for reading or writing
        TooLarge,   // larger than the reader's bound
        Other,
    };
    Cause cause;
    QString reason; // the system's reason, or what is wrong, for the operator
};

// A failure whose cause the save does not act on: a write, a sync or a resize that failed.
[[nodiscard]] FileFailure OtherFailure(const QString& reason);
// The failure for a file that is `kind` rather than a regular file.
[[nodiscard]] FileFailure NotRegular(FileKind kind);
// The failure for a file with other names (hard links) that a save would change in place, as
// `failure` kept it from making a private copy.
FileFailure NamesKeptApart(const FileFailure& failure);
// The failure for a name that became a link between the look at it and its opening.
FileFailure ReplacedByLink();
// The failure for a file marked read-only (no write permission, or Windows' read-only
// attribute), which is not replaced, as Windows itself would not replace it.
FileFailure MarkedReadOnly();
// The failure for a link that leads to `end`, out of the folder that holds it.
[[nodiscard]] FileFailure LeadsOutOfFolder(const QString& end);

} // namespace mtbe
