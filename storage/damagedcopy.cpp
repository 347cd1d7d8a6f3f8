/*
 * Sets damaged carry-over content aside under a free name beside the original, either as a copy of
 * given bytes or by renaming the file itself. Both ways end in MoveToFreeName, which looks for a
 * free name and looks again if that name was taken before the rename.
 */
#include "storage/private/damagedcopy.h"

#include "storage/private/fileops.h"
#include "storage/private/temporaryfile.h"

#include <QFile>
#include <QRegularExpression>

namespace mtbe {

namespace {

constexpr QLatin1String KeptSuffix(".damaged");

// Another program could take the free name between the look and the rename.
constexpr int Attempts = 100;

// Moves `from` to a free kept name, never over anything.
[[nodiscard]] std::optional<FileFailure> MoveToFreeName(const QString& from,
                                                        const QString& carryOver, QString& kept) {
    std::optional<FileFailure> failure;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        kept = FreeKeptName(carryOver);
        failure = fileops::RenameNoReplace(from, kept);
        // Only a taken name is worth another try; any other failure is returned at once.
        if (!failure || failure->cause != FileFailure::Cause::Exists)
            return failure;
    }
    return failure;
}

} // namespace

QString FreeKeptName(const QString& carryOver) {
    const QString first = carryOver + KeptSuffix;
    if (!fileops::NameTaken(first))
        return first;
    // With previous.txt.damaged taken, the next name is previous.txt.damaged.2. The lowest free
    // number wins, so a gap is filled again and numbers do not tell age.
    for (int number = 2;; ++number) {
        const QString name = first + u'.' + QString::number(number);
        if (!fileops::NameTaken(name))
            return name;
    }
}

bool IsKeptName(const QString& carryOverName, const QString& fileName) {
    const QRegularExpression pattern(
        QStringLiteral("^%1(\\.[0-9]+)?$")
            .arg(QRegularExpression::escape(carryOverName + KeptSuffix)),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern holds the carry-over file's name: it cannot be built once for every call.
    return pattern.match(fileName).hasMatch(); // clazy:exclude=use-static-qregularexpression
}

std::optional<FileFailure> KeepCopy(const QString& carryOver, const QByteArray& bytes) {
    QFile temporary;
    QString temporaryName;
    if (auto failure = CreateTemporaryFile(carryOver, temporary, temporaryName))
        return failure;
    std::optional<FileFailure> failure = fileops::Write(temporary, bytes);
    // Synced before the rename, so that a kept name does not appear before its content is on disk.
    if (!failure)
        failure = fileops::SyncData(temporary);
    temporary.close();
    QString kept;
    if (!failure)
        failure = MoveToFreeName(temporaryName, carryOver, kept);
    if (failure)
        QFile::remove(temporaryName);
    return failure;
}

// On failure `kept` still holds the last name tried, so use it only when nothing is returned.
std::optional<FileFailure> KeepByRename(const QString& carryOver, QString& kept) {
    return MoveToFreeName(carryOver, carryOver, kept);
}

} // namespace mtbe
