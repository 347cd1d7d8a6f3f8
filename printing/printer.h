#pragma once
// The printer service the two prints rely on. A window image is one complete document; lines
// build a document that endDocument() sends. Each operation returns a failure or nothing.

#include "printing/printfailure.h"

#include <functional>
#include <memory>
#include <optional>

class QRect;
class QString;
class QWidget;

namespace mtbe {

class Printer {
  public:
    virtual ~Printer() = default;

    // Prints the area of the window (in its pixels, 96 to the inch) at that size from the top
    // left of the printable area, smaller only where the page is too small for it.
    [[nodiscard]] virtual std::optional<PrintFailure> printWindowImage(QWidget& window,
                                                                       const QRect& area) = 0;
    // Prints at the current position, then moves to the next line (a new page when full).
    [[nodiscard]] virtual std::optional<PrintFailure> printLine(const QString& line) = 0;
    // Sends the document built from lines; with no line printed it is a document of no line.
    [[nodiscard]] virtual std::optional<PrintFailure> endDocument() = 0;
    // Throws away the document built from lines so far: nothing of it is printed.
    virtual void abortDocument() = 0;
    // The name the next document carries, shown in the print queue.
    virtual void nameDocument(const QString& name) = 0;
};

// Each print gets a printer of its own; tests hand the screens one that writes PDF files.
using PrinterFactory = std::function<std::unique_ptr<Printer>()>;

} // namespace mtbe
