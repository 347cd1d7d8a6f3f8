/*
 * Runs the CSV export from opening the log to the exit status. A failed open or write ends it with
 * status 1, while leftover bytes and damaged records are only reported after a complete CSV and
 * leave the status at 0. Messages go to a device of their own, so they never mix with the rows.
 */
#include "history/csvcommand.h"

#include "history/csvexport.h"
#include "history/loghistory.h"
#include "startup/programidentity.h"

#include <QIODevice>
#include <QString>

namespace mtbe {

namespace {

void Tell(QIODevice& err, const QString& message) {
    err.write(QStringLiteral("%1: %2\n")
                  .arg(QString::fromLatin1(HistoryProgram.command), message)
                  .toUtf8());
}

} // namespace

int RunCsvCommand(const QString& logFile, QIODevice& out, QIODevice& err,
                  const CsvOptions& options) {
    LogHistory history;
    if (!history.open(logFile)) {
        Tell(err, QStringLiteral("cannot read %1: %2").arg(logFile, history.errorString()));
        return 1;
    }
    // WriteCsv sends its output in pieces, so after a failure out may already hold the first part
    // of the CSV.
    if (const std::optional<QString> failure = WriteCsv(history, out, options)) {
        Tell(err, QStringLiteral("cannot write the CSV of %1: %2").arg(logFile, *failure));
        return 1;
    }
    if (history.tailBytes() > 0)
        Tell(err, QStringLiteral("%1: the last %2 bytes are not a whole record and are left out")
                      .arg(logFile)
                      .arg(history.tailBytes()));
    if (history.flaggedCount() > 0)
        Tell(err, QStringLiteral("%1: %2 of %3 records look damaged (see the Check column)")
                      .arg(logFile)
                      .arg(history.flaggedCount())
                      .arg(history.slotCount()));
    return 0;
}

} // namespace mtbe
