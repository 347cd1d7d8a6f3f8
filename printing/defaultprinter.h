#pragma once
// The system's default printer, or the first printer there is when none is the default.

#include "printing/pagedprinter.h"

namespace mtbe {

class DefaultPrinter : public PagedPrinter {
  protected:
    [[nodiscard]] std::optional<PrintFailure> selectDestination(QPrinter& printer) override;
    [[nodiscard]] std::optional<PrintFailure> checkAccepted() override;
};

std::unique_ptr<Printer> MakeDefaultPrinter();

// After a document went to a print queue: the queue's refusal, which Qt does not pass on.
[[nodiscard]] std::optional<PrintFailure> PrintServerRefusal();

} // namespace mtbe
