#pragma once
// "Print..." and "Print Preview": the rows the history shows, in its order, as a report. Every
// page has a heading (the program, the log's name and folder, the filter and order in effect,
// the time of printing), the column headings and "Page N of M" at its foot. The rows of one save
// stay on one page, every other save lightly shaded as in the window. The preview and the paper
// are painted by the same function.

#include "printing/printfailure.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QPrinter;

namespace mtbe {

class LogHistory;

// The print job's name, as the print queue lists it: "MTBE delivery history – log.dat".
QString ReportDocumentName(const QString& logFile);
// The filter and the order in words: "all tanks, all dates, label any; newest save first".
QString ShownRowsDescription(const LogHistory& history);

// Lays the rows out for the printer's paper (turned to landscape when the columns need it,
// the face made smaller only when they fit neither way) and paints the pages of its page range.
[[nodiscard]] std::optional<PrintFailure> PrintHistoryReport(LogHistory& history, QPrinter& printer,
                                                             const QDateTime& printedAt);

} // namespace mtbe
