#include "printing/instructionsprint.h"

#include "printing/printer.h"

#include "core/windows1252.h"

#include <QFile>

#include <string_view>

namespace mtbe {

namespace {

// Drops the line end: CR LF, or a bare LF from a file saved on another system.
QString LineText(QByteArray raw) {
    if (raw.endsWith('\n'))
        raw.chop(1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    return QString::fromStdString(FromWindows1252(std::string_view(raw.constData(), raw.size())));
}

} // namespace

QString InstructionsPath() {
    return QStringLiteral("s:\\pelmo\\help.txt");
}

std::optional<PrintFailure> PrintInstructions(const QString& path, Printer& printer) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PrintFailure{PrintFailure::Kind::FileNotOpened, file.errorString(), path};
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        if (file.error() != QFileDevice::NoError)
            break;
        if (auto failure = printer.printLine(LineText(raw)))
            return failure;
    }
    // What was read goes out even when the file failed part way; the operator is told.
    if (auto failure = printer.endDocument())
        return failure;
    if (file.error() != QFileDevice::NoError)
        return PrintFailure{PrintFailure::Kind::FileNotReadWhole, file.errorString(), path};
    return std::nullopt;
}

} // namespace mtbe
