#include "defaultprinter.h"

#include <QPrinter>
#include <QPrinterInfo>

#ifdef MTBE_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace mtbe {

std::unique_ptr<Printer> MakeDefaultPrinter() {
    return std::make_unique<DefaultPrinter>();
}

std::optional<PrintFailure> DefaultPrinter::selectDestination(QPrinter& printer) {
    // With no printer (or no print server) Qt quietly falls back to PDF output to nowhere.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return PrintFailure{
            PrintFailure::Kind::NoPrinter, QStringLiteral("no printer is available"), {}};
    const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    printer.setPrinterName(chosen.isNull() ? names.first() : chosen.printerName());
    return std::nullopt;
}

std::optional<PrintFailure> DefaultPrinter::checkAccepted() {
#ifdef MTBE_HAVE_CUPS
    // Qt ignores the answer of its CUPS submit, so a queue that refuses the job looks fine.
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return PrintFailure{
            PrintFailure::Kind::PrinterRefused, QString::fromUtf8(cupsLastErrorString()), {}};
#endif
    return std::nullopt;
}

} // namespace mtbe
