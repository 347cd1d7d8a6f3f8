#include "tests/support/pdfreadback.h"

#include "tests/support/programrun.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QByteArray Run(const QString& program, const QStringList& arguments) {
    const mtbe::test::ProgramRun run = mtbe::test::RunProgram(program, arguments);
    if (run.exitCode != 0)
        qFatal("%s failed: %s", qPrintable(program), run.errors.constData());
    return run.output;
}

} // namespace

namespace mtbe::test {

QStringList PdfTextLines(const QString& pdfPath) {
    QString text = QString::fromUtf8(
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-nopgbrk"), pdfPath, QStringLiteral("-")}));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

int PdfPageCount(const QString& pdfPath) {
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdfPath}));
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

PdfTextExtent PdfFirstPageTextExtent(const QString& pdfPath) {
    const QString boxes = QString::fromUtf8(
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), pdfPath, QStringLiteral("-")}));
    PdfTextExtent extent;
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    extent.pageWidth = page.match(boxes).captured(1).toDouble();
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" "
                                                 "xMax=\"([0-9.]+)\""));
    extent.left = extent.pageWidth;
    for (const QRegularExpressionMatch& match : word.globalMatch(boxes)) {
        extent.left = std::min(extent.left, match.captured(1).toDouble());
        extent.right = std::max(extent.right, match.captured(2).toDouble());
    }
    return extent;
}

QString PdfOcrText(const QString& pdfPath) {
    QTemporaryDir work;
    const QString imageBase = work.filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
         QStringLiteral("-png"), pdfPath, imageBase});
    // One block read row by row suits a screen laid out as a grid: page analysis set apart a
    // caption and the result beside it and misread "4.00" in its grey box.
    return QString::fromUtf8(
        Run(QStringLiteral("tesseract"), {imageBase + QStringLiteral(".png"), QStringLiteral("-"),
                                          QStringLiteral("--psm"), QStringLiteral("6")}));
}

} // namespace mtbe::test
