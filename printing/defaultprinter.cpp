#include "printing/defaultprinter.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#ifdef MTBE_HAVE_CUPS
#include <cups/cups.h>
#include <dlfcn.h>
#endif

namespace mtbe {

std::unique_ptr<Printer> MakeDefaultPrinter() {
    return std::make_unique<DefaultPrinter>();
}

// A new QPrinter has chosen already: the default printer, or the first printer there is when
// none is the default. Asking the print server again, and naming the printer to the QPrinter,
// took three more round trips and a second read of the printer's PPD at every print.
std::optional<PrintFailure> DefaultPrinter::selectDestination(QPrinter& printer) {
    // With no printer (or no print server) Qt quietly falls back to PDF output to nowhere.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return PrintFailure{
            PrintFailure::Kind::NoPrinter, QStringLiteral("no printer is available"), {}};
    // Qt starts from a page size of its own (A4 or the locale's) and keeps it wherever the
    // printer offers it: a US queue would get A4 pages. The printer's own default is its paper.
    if (const QPageSize paper = QPrinterInfo(printer).defaultPageSize(); paper.isValid())
        printer.setPageSize(paper);
    return std::nullopt;
}

std::optional<PrintFailure> DefaultPrinter::checkAccepted() {
    return PrintServerRefusal();
}

std::optional<PrintFailure> PrintServerRefusal() {
#ifdef MTBE_HAVE_CUPS
    // Qt ignores the answer of its CUPS submit, so a queue that refuses the job looks fine.
    // libcups itself tells. It is looked up, not linked: Qt's print plugin has loaded it by
    // now whenever CUPS took the job, and linking it would load it (and some twenty libraries
    // behind it) at every start of the program.
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return std::nullopt;
    const auto lastError = reinterpret_cast<decltype(&cupsLastError)>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString =
        reinterpret_cast<decltype(&cupsLastErrorString)>(dlsym(cups, "cupsLastErrorString"));
    std::optional<PrintFailure> refused;
    if (lastError && lastErrorString && lastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        refused = PrintFailure{
            PrintFailure::Kind::PrinterRefused, QString::fromUtf8(lastErrorString()), {}};
    dlclose(cups);
    return refused;
#else
    return std::nullopt;
#endif
}

} // namespace mtbe
