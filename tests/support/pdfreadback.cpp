/*
 * Reads a PDF back through this machine's command-line tools and turns their text, or a rasterized
 * page, into values a test can compare. Each tool is started by Run, which ends the test program
 * when the exit code is not 0, so the functions here parse the output of successful runs only.
 * Positions and sizes come out in points, 72 to the inch.
 */
#include "tests/support/pdfreadback.h"

#include "tests/support/hosttool.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// `program` is a tool's path on this machine; paths among the arguments go through HostPath.
QByteArray Run(const char* program, const QStringList& arguments) {
    const mtbe::test::ProgramRun run =
        mtbe::test::RunHostTool(QString::fromUtf8(program), arguments);
    if (run.exitCode != 0)
        qFatal("%s failed: %s", program, run.errors.constData());
    return run.output;
}

} // namespace

namespace mtbe::test {

QStringList PdfTextLines(const QString& pdfPath) {
    QString text = QString::fromUtf8(
        Run(MTBE_PDFTOTEXT, {QStringLiteral("-layout"), QStringLiteral("-nopgbrk"),
                             HostPath(pdfPath), QStringLiteral("-")}));
    // Only the final line end goes, so blank lines still count: "a\n\nb\n" gives "a", "" and "b".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Splitting an empty string would give one empty line instead of none.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

QString PdfInfoField(const QString& pdfPath, const QString& field) {
    const QString info = QString::fromUtf8(Run(MTBE_PDFINFO, {HostPath(pdfPath)}));
    // The multiline option lets ^ and $ match at each line of the output. A field that is not
    // there gives an empty string.
    const QRegularExpression line(
        QStringLiteral("^%1:\\s+(.*)$").arg(QRegularExpression::escape(field)),
        QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

int PdfPageCount(const QString& pdfPath) {
    const QString pages = PdfInfoField(pdfPath, QStringLiteral("Pages"));
    // -1 tells a missing field from a count.
    return pages.isEmpty() ? -1 : pages.toInt();
}

// Pages are told apart by the form feed the tool writes after each, so -nopgbrk must stay out
// here. A page without text gets no entry, and the list can then be shorter than the page count.
QList<QStringList> PdfPageLines(const QString& pdfPath) {
    const QString text = QString::fromUtf8(
        Run(MTBE_PDFTOTEXT, {QStringLiteral("-layout"), HostPath(pdfPath), QStringLiteral("-")}));
    QList<QStringList> pages;
    for (const QString& page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        QStringList lines = page.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty()) // what follows the last page break
            pages << lines;
    }
    return pages;
}

PdfTextExtent PdfFirstPageTextExtent(const QString& pdfPath) {
    const QString boxes = QString::fromUtf8(
        Run(MTBE_PDFTOTEXT,
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), HostPath(pdfPath), QStringLiteral("-")}));
    PdfTextExtent extent;
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    extent.pageWidth = page.match(boxes).captured(1).toDouble();
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" "
                                                 "xMax=\"([0-9.]+)\""));
    // Starts at the far edge so that the first word's xMin replaces it; a page without words keeps
    // the page width here.
    extent.left = extent.pageWidth;
    for (const QRegularExpressionMatch& match : word.globalMatch(boxes)) {
        extent.left = std::min(extent.left, match.captured(1).toDouble());
        extent.right = std::max(extent.right, match.captured(2).toDouble());
    }
    return extent;
}

namespace {

// Writes the first page as a PNG file into the folder and returns its path.
QString RasterizeFirstPage(const QString& pdfPath, int dpi, const QTemporaryDir& folder) {
    // The tool adds ".png" to this base name itself, and -singlefile keeps it from adding a page
    // number, so the path returned below is the file written.
    const QString imageBase = folder.filePath(QStringLiteral("page"));
    Run(MTBE_PDFTOPPM,
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
         QStringLiteral("-png"), HostPath(pdfPath), HostPath(imageBase)});
    return imageBase + QStringLiteral(".png");
}

} // namespace

// Gives an empty string when the ink lies where expected, otherwise both rectangles in words for
// the test's failure message.
QString PdfInkMismatch(const QString& pdfPath, const QRectF& expected) {
    QTemporaryDir work;
    // At 72 pixels to the inch a pixel is a point.
    const QImage sheet =
        QImage(RasterizeFirstPage(pdfPath, 72, work)).convertToFormat(QImage::Format_RGB32);
    // Grows to the bounding box of all pixels that are not pure white, faint grey edges included;
    // a blank sheet leaves it null, with a width and height of 0.
    QRect inked;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) != qRgb(255, 255, 255))
                inked |= QRect(x, y, 1, 1);
    // The corner may be off by one point, each side by one percent: an expected width of 500
    // accepts 495 to 505.
    const bool placed = qAbs(inked.left() - expected.left()) <= 1 &&
                        qAbs(inked.top() - expected.top()) <= 1 &&
                        qAbs(inked.width() - expected.width()) <= expected.width() / 100 &&
                        qAbs(inked.height() - expected.height()) <= expected.height() / 100;
    if (placed)
        return {};
    return QStringLiteral("ink from %1,%2, %3 x %4 points; expected from %5,%6, %7 x %8")
        .arg(inked.left())
        .arg(inked.top())
        .arg(inked.width())
        .arg(inked.height())
        .arg(expected.left())
        .arg(expected.top())
        .arg(expected.width())
        .arg(expected.height());
}

QString PdfOcrText(const QString& pdfPath) {
    // Removed with its image when the function returns, so it must outlive the run that reads the
    // image.
    QTemporaryDir work;
    // One block read row by row suits a screen laid out as a grid: page analysis set apart a
    // caption and the result beside it and misread "4.00" in its grey box.
    return QString::fromUtf8(
        Run(MTBE_TESSERACT, {HostPath(RasterizeFirstPage(pdfPath, 300, work)), QStringLiteral("-"),
                             QStringLiteral("--psm"), QStringLiteral("6")}));
}

QList<QSizeF> PdfImageSizes(const QString& pdfPath) {
    // Header, rule, then one row per image: page num type width height color comp bpc enc
    // interp object ID x-ppi y-ppi ...
    QList<QSizeF> sizes;
    const QStringList rows =
        QString::fromUtf8(Run(MTBE_PDFIMAGES, {QStringLiteral("-list"), HostPath(pdfPath)}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Skips the header and the rule.
    for (const QString& row : rows.mid(2)) {
        const QStringList fields = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Other kinds of row, such as the soft mask of an image, are left out. Pixels times 72
        // over pixels per inch give points: 600 pixels at 300 ppi are 144 points.
        if (fields.at(2) == QLatin1String("image"))
            sizes << QSizeF(fields.at(3).toDouble() * 72 / fields.at(12).toDouble(),
                            fields.at(4).toDouble() * 72 / fields.at(13).toDouble());
    }
    return sizes;
}

} // namespace mtbe::test
