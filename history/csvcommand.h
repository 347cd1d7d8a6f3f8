#pragma once
// `mtbe-history --csv FILE`: the whole log as CSV on `out`, what went wrong or looks damaged
// on `err`. Gives the program's exit status: 0 when the CSV is complete, 1 otherwise.

#include "history/csvexport.h"

class QIODevice;
class QString;

namespace mtbe {

[[nodiscard]] int RunCsvCommand(const QString& logFile, QIODevice& out, QIODevice& err,
                                const CsvOptions& options = {});

} // namespace mtbe
