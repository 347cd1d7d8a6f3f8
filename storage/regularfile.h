#pragma once
// Opening a file the program only reads (the instructions file, a log the history shows)
// without ever hanging on a FIFO or reading a device without end: anything but a regular
// file is refused, named by what it is.

#include <QString>

#include <optional>

class QFile;

namespace mtbe {

// Opens `name` read-only into `file`; the reason when it is not opened, such
// as "it is a FIFO (named pipe), not a regular file". `file` keeps no file name.
[[nodiscard]] std::optional<QString> OpenRegularFileForReading(QFile& file, const QString& name);

} // namespace mtbe
