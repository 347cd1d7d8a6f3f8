#include "tests/support/pdfprinter.h"

#include <QPrinter>

namespace mtbe {

std::optional<PrintFailure> PdfPrinter::selectDestination(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path_);
    return std::nullopt;
}

} // namespace mtbe
