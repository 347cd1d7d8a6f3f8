#include "storage/atomicwrite.h"

#include "storage/private/fileops.h"
#include "storage/private/temporaryfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace mtbe {

namespace {

// What a rewrite in place keeps in memory to put the file back; a larger file is not kept
// and the message says so.
constexpr qint64 FormerContentBound = 16 * 1024 * 1024;

// The failure after which the file still holds its former content.
[[nodiscard]] WriteFailure FailureFormerContentKept(const QString& reason) {
    return {reason, true};
}

// Written over the old bytes, then cut: a crash leaves the new content followed by the end of
// the old one, never an empty file.
[[nodiscard]] std::optional<FileFailure> WriteOver(QFile& file, const QByteArray& bytes) {
    if (auto failure = fileops::WriteAt(file, 0, bytes))
        return failure;
    if (auto failure = fileops::Resize(file, bytes.size()))
        return failure;
    return fileops::SyncData(file);
}

[[nodiscard]] std::optional<WriteFailure>
RewriteInPlace(const QString& path, const FileWriter& write, const FileFailure& noTemporary) {
    QBuffer rendered;
    rendered.open(QIODevice::WriteOnly);
    if (auto failure = write(rendered))
        return FailureFormerContentKept(*failure);
    QByteArray former;
    const std::optional<FileFailure> unreadable =
        fileops::ReadAtMost(path, FormerContentBound, former);

    QFile file;
    if (auto failure = fileops::OpenForWriting(file, path, platform::Access::Write))
        return FailureFormerContentKept(failure->reason);
    // Written over, a file with other names would change under all of them.
    if (platform::NameCount(file) > 1)
        return FailureFormerContentKept(NamesKeptApart(noTemporary).reason);
    const std::optional<FileFailure> failure = WriteOver(file, rendered.data());
    if (!failure)
        return std::nullopt;

    const QString notWrittenBack =
        QStringLiteral("; its former content could not be written back: ");
    if (unreadable) {
        return WriteFailure{
            failure->reason + notWrittenBack +
                QStringLiteral("it could not be read beforehand (%1)").arg(unreadable->reason),
            false};
    }
    if (auto lost = WriteOver(file, former))
        return WriteFailure{failure->reason + notWrittenBack + lost->reason, false};
    return FailureFormerContentKept(failure->reason);
}

[[nodiscard]] std::optional<FileFailure> WriteAndSync(QFile& temporary, const FileWriter& write) {
    if (auto failure = write(temporary))
        return OtherFailure(*failure);
    return fileops::SyncData(temporary);
}

[[nodiscard]] std::optional<WriteFailure> WriteAndRename(QFile& temporary,
                                                         const QString& temporaryName,
                                                         const QString& target,
                                                         const FileWriter& write) {
    if (QFileInfo::exists(target))
        temporary.setPermissions(QFile::permissions(target));
    std::optional<FileFailure> failure = WriteAndSync(temporary, write);
    temporary.close();
    if (!failure)
        failure = fileops::Rename(temporaryName, target);
    if (!failure)
        return std::nullopt;
    QFile::remove(temporaryName);
    return FailureFormerContentKept(failure->reason);
}

} // namespace

std::optional<WriteFailure> WriteFileAtomically(const QString& path, const FileWriter& write) {
    if (const std::optional<FileFailure> refused = fileops::RefusedForWriting(path))
        return FailureFormerContentKept(refused->reason);
    const bool exists = platform::KindOf(path) == FileKind::Regular;
    // A link within the folder keeps pointing at the file it names, which is what is replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;

    QFile temporary;
    QString temporaryName;
    if (const auto failure = CreateTemporaryFile(path, temporary, temporaryName)) {
        if (failure->cause == FileFailure::Cause::Denied && exists)
            return RewriteInPlace(target, write, *failure);
        return FailureFormerContentKept(failure->reason);
    }
    return WriteAndRename(temporary, temporaryName, target, write);
}

} // namespace mtbe
