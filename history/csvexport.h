#pragma once
// The history as CSV for spreadsheets and scripts (RFC 4180): a header row, then the rows
// the history shows in its order, CR LF after every line, UTF-8 without a byte order mark,
// ISO 8601 dates.

#include <QString>

#include <optional>

class QIODevice;

namespace mtbe {

class LogHistory;

// The reason when it failed: the device refused bytes, or the file lost rows meanwhile.
std::optional<QString> WriteCsv(LogHistory& history, QIODevice& out);

// One field as RFC 4180 writes it: quoted, with quotes doubled, when it holds a comma, a
// double quote, CR or LF; as it is otherwise.
QString CsvField(const QString& text);

} // namespace mtbe
