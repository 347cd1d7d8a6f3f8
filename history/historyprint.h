#pragma once
// "Print": the rows the history shows, in its order, on the printer. A heading, then each save
// as a line with its date followed by one line per tank in fixed-width columns (so they fit a
// portrait page), an empty line between saves; a damaged slot gets a line saying so.

#include "printing/printfailure.h"

#include <optional>

namespace mtbe {

class LogHistory;
class Printer;

[[nodiscard]] std::optional<PrintFailure> PrintHistory(LogHistory& history, Printer& printer);

} // namespace mtbe
