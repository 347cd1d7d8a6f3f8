/*
 * Wraps the steps of a save so that each returns nothing on success and a FileFailure otherwise.
 * The steps that open for writing, change or sync something ask for an injected fault first,
 * WriteAt through Write, so a test can make them fail. Nothing here undoes a step that failed
 * half-way: bytes already written stay, and the caller has to restore them.
 */
#include "storage/private/fileops.h"

#include "storage/private/faultpoint.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace mtbe::fileops {

namespace {

// Zero means no fault; another number gets the system's text for that error, so it reads like a
// real failure.
[[nodiscard]] std::optional<FileFailure> Injected() {
    if (const int error = InjectedFault())
        return OtherFailure(qt_error_string(error));
    return std::nullopt;
}

} // namespace

// exists() follows links and is false for a link to a missing file, yet such a link takes the name
// too.
bool NameTaken(const QString& name) {
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

std::optional<FileFailure> RefusedForWriting(const QString& name) {
    const FileKind kind = platform::KindOf(name);
    // Missing passes because a save may create the file.
    if (kind != FileKind::Regular && kind != FileKind::Missing)
        return NotRegular(kind);
    if (const std::optional<QString> end = platform::LinkOutsideFolder(name))
        return LeadsOutOfFolder(*end);
    return std::nullopt;
}

std::optional<FileFailure> OpenForWriting(QFile& file, const QString& name,
                                          platform::Access access) {
    if (auto fault = Injected())
        return fault;
    // Done before the open, so that no write through this file can meet the limit's signal.
    platform::FailWritesBeyondTheSizeLimit();
    return platform::OpenInFolder(file, name, access);
}

// The bytes count only on success: a failed read can leave part of the file in them.
std::optional<FileFailure> ReadAtMost(const QString& name, qint64 limit, QByteArray& bytes) {
    QFile file;
    if (auto failure = platform::OpenRegularFile(file, name, platform::Access::Read))
        return failure;
    const FileFailure tooLarge{FileFailure::Cause::TooLarge,
                               QStringLiteral("it is larger than %L1 bytes").arg(limit)};
    const qint64 size = file.size();
    if (size > limit)
        return tooLarge;
    // As much as the file was measured to hold, and one byte more: a file that grew since is
    // read on, up to one byte past the bound. Asking for the bound itself would allocate it.
    bytes = file.read(size + 1);
    // With a limit of 100, a file measured at 10 bytes that has grown to 500 gives 11 bytes, then
    // 90 more; 101 is over the limit.
    if (bytes.size() > size && file.error() == QFileDevice::NoError)
        bytes += file.read(limit + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError)
        return OtherFailure(file.errorString());
    if (bytes.size() > limit) {
        bytes.clear();
        return tooLarge;
    }
    return std::nullopt;
}

std::optional<FileFailure> Write(QIODevice& file, const QByteArray& bytes) {
    if (auto fault = Injected())
        return fault;
    // A short write gives no reason; writing the rest makes the system say why.
    for (qint64 done = 0; done < bytes.size();) {
        // If 40 of 52 bytes are taken, the next call offers the remaining 12 from offset 40.
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written < 0)
            return OtherFailure(file.errorString());
        // Without this, a device that takes nothing and reports no error would keep the loop
        // running for ever.
        if (written == 0)
            return OtherFailure(
                QStringLiteral("only %1 of %2 bytes written").arg(done).arg(bytes.size()));
        done += written;
    }
    return std::nullopt;
}

std::optional<FileFailure> WriteAt(QFileDevice& file, qint64 offset, const QByteArray& bytes) {
    if (!file.seek(offset))
        return OtherFailure(file.errorString());
    return Write(file, bytes);
}

std::optional<FileFailure> SyncData(QFileDevice& file) {
    if (auto fault = Injected())
        return fault;
    return platform::SyncData(file);
}

std::optional<FileFailure> Resize(QFileDevice& file, qint64 length) {
    if (auto fault = Injected())
        return fault;
    if (!file.resize(length))
        return OtherFailure(file.errorString());
    return std::nullopt;
}

std::optional<FileFailure> Rename(const QString& from, const QString& to) {
    if (auto fault = Injected())
        return fault;
    return platform::Rename(from, to);
}

std::optional<FileFailure> RenameNoReplace(const QString& from, const QString& to) {
    if (auto fault = Injected())
        return fault;
    return platform::RenameNoReplace(from, to);
}

// A name that is not there counts as a failure too.
std::optional<FileFailure> Remove(const QString& path) {
    if (auto fault = Injected())
        return fault;
    QFile file(path);
    if (!file.remove())
        return OtherFailure(file.errorString());
    return std::nullopt;
}

std::optional<FileFailure> SyncFolder(const QString& path) {
    if (auto fault = Injected())
        return fault;
    return platform::SyncFolder(path);
}

} // namespace mtbe::fileops
