/*
 * Builds the failures that storage words itself, each a cause for code to test and a reason for
 * the operator. The reasons worded here speak of the file as "it", so the message around them has
 * to name it.
 */
#include "storage/private/filefailure.h"

namespace mtbe {

namespace {

// "a FIFO (named pipe)", "a character device", ... for the operator.
QString KindText(FileKind kind) {
    // There is no default label, so a compiler that warns of unhandled enumerators points here
    // when FileKind grows.
    switch (kind) {
    case FileKind::Missing:
        return QStringLiteral("missing");
    case FileKind::Regular:
        return QStringLiteral("a regular file");
    case FileKind::Directory:
        return QStringLiteral("a directory");
    case FileKind::Fifo:
        return QStringLiteral("a FIFO (named pipe)");
    case FileKind::CharacterDevice:
        return QStringLiteral("a character device");
    case FileKind::BlockDevice:
        return QStringLiteral("a block device");
    case FileKind::Socket:
        return QStringLiteral("a socket");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("a special file");
}

} // namespace

FileFailure OtherFailure(const QString& reason) {
    return {FileFailure::Cause::Other, reason};
}

// Missing would read "it is missing, not a regular file", so RefusedForWriting lets that kind pass
// before it calls this.
FileFailure NotRegular(FileKind kind) {
    return {FileFailure::Cause::NotRegular,
            QStringLiteral("it is %1, not a regular file").arg(KindText(kind))};
}

// The failed copy's cause is kept and its reason goes into the brackets, where KindOfReason can
// still find a system error's text.
FileFailure NamesKeptApart(const FileFailure& failure) {
    return {failure.cause,
            QStringLiteral("it has other names (hard links), which must keep their content, so "
                           "it is not changed in place, and no copy of it could be made beside "
                           "it (%1)")
                .arg(failure.reason)};
}

FileFailure ReplacedByLink() {
    return {FileFailure::Cause::NotRegular,
            QStringLiteral("it was replaced by a link while it was being opened, and nothing is "
                           "written through it")};
}

// KindOfReason searches for this whole text by calling here, so it must stay the same for every
// file.
FileFailure MarkedReadOnly() {
    return {FileFailure::Cause::Denied,
            QStringLiteral("it is marked read-only, so the calculator does not change it; make "
                           "it writable and try again")};
}

FileFailure LeadsOutOfFolder(const QString& end) {
    return {FileFailure::Cause::NotRegular,
            QStringLiteral("it is a link to %1, outside its folder, and nothing is written there")
                .arg(end)};
}

} // namespace mtbe
