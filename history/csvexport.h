#pragma once
// The history as CSV for spreadsheets and scripts (RFC 4180): a header row, then the rows
// the history shows in its order, CR LF after every line, UTF-8 (with a byte order mark only
// when asked), ISO 8601 dates. A text cell that a spreadsheet would run as a formula is
// written after an apostrophe; number cells are written as they are.

#include <QString>

#include <optional>

class QIODevice;

namespace mtbe {

class LogHistory;

struct CsvOptions {
    bool byteOrderMark = false; // for spreadsheets that take UTF-8 only after one
};

// The reason when it failed: the device refused bytes, or the file lost rows meanwhile.
[[nodiscard]] std::optional<QString> WriteCsv(LogHistory& history, QIODevice& out,
                                              const CsvOptions& options = {});

// A text that begins with =, +, -, @, a tab or a carriage return gets a leading apostrophe,
// so that no spreadsheet runs it as a formula (OWASP's advice against CSV injection).
QString FormulaSafe(const QString& text);

// One field as RFC 4180 writes it: quoted, with quotes doubled, when it holds a comma, a
// double quote, CR or LF; as it is otherwise.
QString CsvField(const QString& text);

} // namespace mtbe
