#include "printing/instructionsprint.h"

#include "printing/printer.h"

#include "core/windows1252.h"
#include "storage/regularfile.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <string_view>

namespace mtbe {

namespace {

constexpr int ProgressIntervalMs = 50;
constexpr qint64 SkipChunkBytes = 1024 * 1024;

// Drops the line end: CR LF, or a bare LF from a file saved on another system.
QString LineText(QByteArray raw) {
    if (raw.endsWith('\n'))
        raw.chop(1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    return QString::fromStdString(FromWindows1252(std::string_view(raw.constData(), raw.size())));
}

// Asks the caller's progress whether to go on, at most every ProgressIntervalMs.
class Pacer {
  public:
    Pacer(const PrintProgress& progress, const QFile& file) : progress_(progress), file_(file) {
        sinceAsked_.start();
    }
    bool keepGoing() {
        if (sinceAsked_.elapsed() < ProgressIntervalMs)
            return true;
        return lastChance();
    }
    // Asked whatever the time, once more before the document goes out: a Cancel pressed
    // since the last question still keeps it from being printed.
    bool lastChance() {
        if (!progress_)
            return true;
        sinceAsked_.restart();
        return progress_(file_.pos(), file_.size());
    }

  private:
    const PrintProgress& progress_;
    const QFile& file_;
    QElapsedTimer sinceAsked_;
};

// Reads past the rest of a line too long to keep, however long it is; false when stopped.
bool SkipRestOfLine(QFile& file, Pacer& pacer) {
    QByteArray chunk(SkipChunkBytes, Qt::Uninitialized);
    while (true) {
        const qint64 start = file.pos();
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got <= 0)
            return true; // the end, or a failure the caller tells of
        if (const void* end = std::memchr(chunk.constData(), '\n', static_cast<size_t>(got))) {
            file.seek(start + (static_cast<const char*>(end) - chunk.constData()) + 1);
            return true;
        }
        if (!pacer.keepGoing())
            return false;
    }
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
    Pacer pacer(progress, file);
    printer.nameDocument(QStringLiteral("MTBE instructions"));
    int printed = 0;
    bool cancelled = false;
    while (!file.atEnd() && printed < MaxInstructionLines) {
        // readLine(n) keeps at most n - 1 bytes.
        const QByteArray raw = file.readLine(MaxInstructionLineBytes + 1);
        const bool stopped = !raw.endsWith('\n') && !SkipRestOfLine(file, pacer);
        if (file.error() != QFileDevice::NoError)
            break;
        if (stopped || !pacer.keepGoing()) {
            cancelled = true;
            break;
        }
        if (auto failure = printer.printLine(LineText(raw)))
            return failure;
        ++printed;
    }
    if (cancelled || !pacer.lastChance()) {
        printer.abortDocument();
        return std::nullopt;
    }
    // What was read goes out even when the file failed part way; the operator is told.
    if (auto failure = printer.endDocument())
        return failure;
    if (file.error() != QFileDevice::NoError)
        return PrintFailure{PrintFailure::Kind::FileNotReadWhole, file.errorString(), path};
    if (!file.atEnd())
        return PrintFailure{PrintFailure::Kind::FileTooLong, {}, path};
    return std::nullopt;
}

} // namespace mtbe
