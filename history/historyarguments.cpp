#include "history/historyarguments.h"

namespace mtbe {

HistoryArguments ParseHistoryArguments(const QStringList& arguments) {
    HistoryArguments parsed;
    bool csv = false;
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.mode = HistoryArguments::Mode::Help;
            return parsed;
        } else if (argument == QLatin1String("--csv")) {
            if (csv) {
                parsed.error = QStringLiteral("--csv is given twice");
                return parsed;
            }
            if (i + 1 == arguments.size()) {
                parsed.error = QStringLiteral("--csv needs the name of a log file");
                return parsed;
            }
            csv = true;
            files << arguments[++i];
        } else {
            parsed.error = QStringLiteral("unknown option %1").arg(argument);
            return parsed;
        }
    }
    if (files.size() > 1) {
        parsed.error = QStringLiteral("one log file at a time, not %1").arg(files.size());
        return parsed;
    }
    if (files.size() == 1 && files.front().isEmpty()) {
        parsed.error = QStringLiteral("the file name is empty");
        return parsed;
    }
    parsed.mode = csv ? HistoryArguments::Mode::Csv : HistoryArguments::Mode::Window;
    parsed.file = files.value(0);
    return parsed;
}

QString HistoryUsage() {
    return QStringLiteral("Usage: mtbe-history [FILE]\n"
                          "       mtbe-history --csv FILE\n"
                          "Shows the delivery log FILE (log.dat of the working directory when\n"
                          "none is named), newest save first.\n"
                          "  --csv FILE  write FILE as CSV to standard output, without a window\n"
                          "  -h, --help  show this text\n");
}

} // namespace mtbe
