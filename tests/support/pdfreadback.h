#pragma once
// Reads a printed PDF back with the poppler tools and tesseract, the way a person reads paper.

#include <QString>
#include <QStringList>

namespace mtbe::test {

// The text of every page, line by line, page breaks dropped; -layout keeps leading spaces.
QStringList PdfTextLines(const QString& pdfPath);
int PdfPageCount(const QString& pdfPath);

// Where the words of the first page start and end, in points, and the page's width.
struct PdfTextExtent {
    double left = 0;
    double right = 0;
    double pageWidth = 0;
};
PdfTextExtent PdfFirstPageTextExtent(const QString& pdfPath);
// The first page rasterized and read by OCR: the only way into an embedded window image.
QString PdfOcrText(const QString& pdfPath);

} // namespace mtbe::test
