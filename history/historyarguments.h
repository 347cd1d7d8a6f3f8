#pragma once
// The command line of mtbe-history:
//   mtbe-history [--bom] [FILE]      the window on FILE (log.dat of the working directory)
//   mtbe-history --csv FILE [--bom]  FILE as CSV on standard output, no window
//   mtbe-history --help | --version  the usage or the version on standard output
// --bom starts every CSV written, by --csv or the window's Export CSV, with a byte order mark.

#include "startup/commandline.h"

#include <QString>

namespace mtbe {

struct HistoryArguments {
    enum class Mode { Window, Csv, Help, Version, Error };
    Mode mode = Mode::Window;
    QString file; // empty for the window on log.dat of the working directory
    bool bom = false;
    QString error;   // for Error: what is wrong, without the program's name
    QString message; // what to print for Help, Version and Error
};

// `arguments` without the program's own name.
HistoryArguments ParseHistoryArguments(const QStringList& arguments);

} // namespace mtbe
