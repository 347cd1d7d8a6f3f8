#pragma once
// The command line of mtbe-history:
//   mtbe-history               the window on log.dat of the working directory
//   mtbe-history FILE          the window on FILE
//   mtbe-history --csv FILE    FILE as CSV on standard output, no window
//   mtbe-history --help        the usage on standard output

#include <QString>
#include <QStringList>

namespace mtbe {

struct HistoryArguments {
    enum class Mode { Window, Csv, Help };
    Mode mode = Mode::Window;
    QString file;  // empty for the window on log.dat of the working directory
    QString error; // set when the arguments are not understood
};

// `arguments` without the program's own name.
HistoryArguments ParseHistoryArguments(const QStringList& arguments);

QString HistoryUsage();

} // namespace mtbe
