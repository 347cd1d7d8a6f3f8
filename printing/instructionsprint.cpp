#include "printing/instructionsprint.h"

#include "printing/printer.h"

#include "core/windows1252.h"
#include "storage/regularfile.h"

#include <QElapsedTimer>
#include <QFile>

#include <string_view>

namespace mtbe {

namespace {

constexpr int ProgressIntervalMs = 50;
constexpr qint64 SkipChunkBytes = 64 * 1024;

// Drops the line end: CR LF, or a bare LF from a file saved on another system.
QString LineText(QByteArray raw) {
    if (raw.endsWith('\n'))
        raw.chop(1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    return QString::fromStdString(FromWindows1252(std::string_view(raw.constData(), raw.size())));
}

// The next line, its line end included, up to the bound; the rest of a longer line is read
// past without being kept.
QByteArray NextLine(QFile& file) {
    // readLine(n) keeps at most n - 1 bytes.
    const QByteArray line = file.readLine(MaxInstructionLineBytes + 1);
    if (line.endsWith('\n'))
        return line;
    while (!file.atEnd() && file.error() == QFileDevice::NoError) {
        if (file.readLine(SkipChunkBytes + 1).endsWith('\n'))
            break;
    }
    return line;
}

} // namespace

QString InstructionsPath() {
    return QStringLiteral("s:\\pelmo\\help.txt");
}

std::optional<PrintFailure> PrintInstructions(const QString& path, Printer& printer,
                                              const PrintProgress& progress) {
    QFile file;
    if (const std::optional<QString> reason = OpenRegularFileForReading(file, path))
        return PrintFailure{PrintFailure::Kind::FileNotOpened, *reason, path};
    const qint64 size = file.size();
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    int printed = 0;
    while (!file.atEnd() && printed < MaxInstructionLines) {
        const QByteArray raw = NextLine(file);
        if (file.error() != QFileDevice::NoError)
            break;
        if (auto failure = printer.printLine(LineText(raw)))
            return failure;
        ++printed;
        if (progress && sinceProgress.elapsed() >= ProgressIntervalMs) {
            if (!progress(file.pos(), size)) {
                printer.abortDocument();
                return std::nullopt;
            }
            sinceProgress.restart();
        }
    }
    // What was read goes out even when the file failed part way; the operator is told.
    if (auto failure = printer.endDocument())
        return failure;
    if (file.error() != QFileDevice::NoError)
        return PrintFailure{PrintFailure::Kind::FileNotReadWhole, file.errorString(), path};
    if (!file.atEnd()) {
        return PrintFailure{PrintFailure::Kind::FileTooLong,
                            QStringLiteral("is longer than %L1 lines: the first %L1 were printed")
                                .arg(MaxInstructionLines),
                            path};
    }
    return std::nullopt;
}

} // namespace mtbe
