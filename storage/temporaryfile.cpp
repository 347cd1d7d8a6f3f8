/*
 * Builds temporary names from a base name, a fixed infix and random letters, and later finds
 * leftovers by the same pattern. Creation and clean-up share the infix and the letter count, so
 * changing either leaves files named the former way unrecognised.
 */
#include "storage/private/temporaryfile.h"

#include "storage/private/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace mtbe {

namespace {

constexpr QLatin1String Infix(".saving-");
constexpr int RandomLetters = 6;
constexpr int Attempts = 100;

QString RandomName(const QString& base) {
    QString name = base + Infix;
    for (int i = 0; i < RandomLetters; ++i) {
        // Draws 0 to 51: 25 gives Z, 26 gives a, 51 gives z.
        const int letter = QRandomGenerator::global()->bounded(52);
        name += QChar(letter < 26 ? u'A' + letter : u'a' + letter - 26);
    }
    return name;
}

} // namespace

std::optional<FileFailure> CreateTemporaryFile(const QString& base, QFile& file, QString& name) {
    std::optional<FileFailure> failure;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        name = RandomName(base);
        failure = fileops::OpenForWriting(file, name, platform::Access::CreateNew);
        // Only a taken name is worth another draw; other failures return at once. After 100 taken
        // names the last Exists failure goes back.
        if (!failure || failure->cause != FileFailure::Cause::Exists)
            return failure;
    }
    return failure;
}

bool IsTemporaryFileName(const QString& baseName, const QString& fileName) {
    // Escaping makes the dots in a name like previous.txt match only dots.
    const QRegularExpression pattern(QStringLiteral("^%1[A-Za-z]{%2}$")
                                         .arg(QRegularExpression::escape(baseName + Infix))
                                         .arg(RandomLetters),
                                     QRegularExpression::CaseInsensitiveOption);
    // The pattern holds the file's own name: it cannot be built once for every call.
    return pattern.match(fileName).hasMatch(); // clazy:exclude=use-static-qregularexpression
}

void RemoveLeftoverTemporaryFiles(const QString& base) {
    const QFileInfo baseInfo(base);
    QDir folder(baseInfo.path());
    const QStringList candidates = folder.entryList({baseInfo.fileName() + Infix + u'*'},
                                                    QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& candidate : candidates) {
        // The wildcard above also lets previous.txt.saving-old through; its three letters fail
        // here, so it stays.
        if (IsTemporaryFileName(baseInfo.fileName(), candidate))
            QFile::remove(folder.filePath(candidate));
    }
}

} // namespace mtbe
