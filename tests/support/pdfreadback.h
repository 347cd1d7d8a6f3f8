#pragma once
// Reads a printed PDF back with the poppler tools and tesseract, the way a person reads paper.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace mtbe::test {

// The text of every page, line by line, page breaks dropped; -layout keeps leading spaces.
QStringList PdfTextLines(const QString& pdfPath);
int PdfPageCount(const QString& pdfPath);
// Each page's lines as -layout reads them, one list per page.
QList<QStringList> PdfPageLines(const QString& pdfPath);
// A field of pdfinfo's answer, such as "Title" or "Page size"; empty when it has none.
QString PdfInfoField(const QString& pdfPath, const QString& field);

// Where the words of the first page start and end, in points, and the page's width.
struct PdfTextExtent {
    double left = 0;
    double right = 0;
    double pageWidth = 0;
};
PdfTextExtent PdfFirstPageTextExtent(const QString& pdfPath);
// Whether the ink of the first page, as paper shows it, covers the expected rectangle (in
// points): its top left within a point, its size within 1 %. Empty when it does, else where
// the ink lies.
QString PdfInkMismatch(const QString& pdfPath, const QRectF& expected);
// The first page rasterized and read by OCR, as a person reads it: text that is drawn but
// clipped away is not read.
QString PdfOcrText(const QString& pdfPath);
// The printed size of every image the PDF holds, in points (transparency masks not counted).
QList<QSizeF> PdfImageSizes(const QString& pdfPath);

} // namespace mtbe::test
