/*
 * Directs the printer to a PDF file at the stored path, overriding Qt's defaults only where given.
 */
#include "tests/support/pdfprinter.h"

#include <QPrinter>

namespace mtbe {

std::optional<PrintFailure> PdfPrinter::selectDestination(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path_);
    if (resolution_ > 0)
        printer.setResolution(resolution_);
    // A default-constructed QPageLayout is invalid, so Qt's page stays.
    if (page_.isValid())
        printer.setPageLayout(page_);
    return std::nullopt;
}

} // namespace mtbe
