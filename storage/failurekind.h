#pragma once
// What kind of trouble a file failure's reason tells of, for the advice the operator gets:
// each kind has its own remedy (free space, ask for write access, close the other program,
// connect the drive).

#include <QString>

namespace mtbe {

enum class FailureKind {
    NoSpace,      // the disk or the quota is full
    NotWritable,  // no permission, a read-only file or file system
    InUse,        // another program holds the file (a spreadsheet showing log.dat, say)
    DriveMissing, // the drive, network share or folder is not there
    Other,
};

// The kind of the first system error the reason names (a reason may go on to tell of a
// second failure, such as a file that could not be put back).
[[nodiscard]] FailureKind KindOfReason(const QString& reason);

} // namespace mtbe
