/*
 * Turns the argument list into one HistoryArguments value that says what to do and on which file.
 * The general parser decides first between help, version, error and run; only a run gets the
 * further checks on file names, and these can still turn it into an error. The mode is worked out
 * last, from the final outcome.
 */
#include "history/historyarguments.h"

namespace mtbe {

namespace {

// Run maps to Window here; ParseHistoryArguments changes that to Csv when --csv was given.
HistoryArguments::Mode ModeOf(CommandLine::Outcome outcome) {
    switch (outcome) {
    case CommandLine::Outcome::Help:
        return HistoryArguments::Mode::Help;
    case CommandLine::Outcome::Version:
        return HistoryArguments::Mode::Version;
    case CommandLine::Outcome::Error:
        return HistoryArguments::Mode::Error;
    case CommandLine::Outcome::Run:
        break;
    }
    return HistoryArguments::Mode::Window;
}

} // namespace

HistoryArguments ParseHistoryArguments(const QStringList& arguments) {
    CommandLine commandLine(
        HistoryProgram,
        QStringLiteral("Shows the delivery log FILE (log.dat of the working directory when none\n"
                       "is named), newest save first."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write FILE as CSV to standard output, without "
                                                "a window."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption bom(QStringLiteral("bom"),
                                 QStringLiteral("Start the CSV with a UTF-8 byte order mark, for "
                                                "spreadsheets that need one."));
    commandLine.addOption(csv);
    commandLine.addOption(bom);
    commandLine.addPositionalArgument(QStringLiteral("FILE"),
                                      QStringLiteral("The delivery log to show."),
                                      QStringLiteral("[FILE]"));

    CommandLine::Outcome outcome = commandLine.parse(arguments);
    const QCommandLineParser& parsed = commandLine.parsed();
    QStringList files = parsed.positionalArguments();
    if (outcome == CommandLine::Outcome::Run) {
        const QStringList csvFiles = parsed.values(csv);
        // The value of --csv and the positional names are counted together, so "--csv a.dat b.dat"
        // gives two files and is rejected. A repeated --csv is tested first because it would also
        // give two files and get the less exact message.
        files = csvFiles + files;
        if (csvFiles.size() > 1)
            outcome = commandLine.reject(QStringLiteral("--csv is given twice"));
        else if (files.size() > 1)
            outcome = commandLine.reject(
                QStringLiteral("one log file at a time, not %1").arg(files.size()));
        else if (files.size() == 1 && files.front().isEmpty())
            outcome = commandLine.reject(QStringLiteral("the file name is empty"));
    }

    HistoryArguments result;
    result.mode = ModeOf(outcome);
    // Only a Window mode may become Csv, so --csv beside --help, or in a rejected command line,
    // leaves Help or Error in place.
    if (result.mode == HistoryArguments::Mode::Window && parsed.isSet(csv))
        result.mode = HistoryArguments::Mode::Csv;
    result.message = commandLine.message();
    result.error = commandLine.error();
    // With no name given, value(0) yields an empty string, which means the default log. That is
    // why an empty name typed by the user is rejected above.
    if (outcome == CommandLine::Outcome::Run)
        result.file = files.value(0);
    result.bom = parsed.isSet(bom);
    return result;
}

} // namespace mtbe
