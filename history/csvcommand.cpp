/*
 * Carries out one CSV export and turns its result into an exit status and messages. The output is
 * first compared with the log, then the log is opened and the rows are written; a failure at any
 * of these steps ends the run with 1. Notes about leftover bytes and damaged records come after a
 * complete export and leave the status at 0.
 */
#include "history/csvcommand.h"

#include "history/csvexport.h"
#include "history/loghistory.h"
#include "startup/programidentity.h"
#include "storage/samefile.h"

#include <QFileDevice>
#include <QString>

namespace mtbe {

namespace {

// Both texts go into one arg call, so a "%1" inside the message, from a file name for instance, is
// not taken for a placeholder.
void Tell(QIODevice& err, const QString& message) {
    err.write(QStringLiteral("%1: %2\n")
                  .arg(QString::fromLatin1(HistoryProgram.command), message)
                  .toUtf8());
}

} // namespace

int RunCsvCommand(const QString& logFile, QIODevice& out, QIODevice& err,
                  const CsvOptions& options) {
    // A redirection can make standard output the log itself (--csv log.dat >> log.dat): the
    // log would grow by the CSV's text while it is read. Refused before a byte is written.
    if (auto* file = qobject_cast<QFileDevice*>(&out); file && SameFile(*file, logFile)) {
        Tell(err, QStringLiteral("cannot write the CSV of %1: standard output is that file "
                                 "itself (or another name of it), which the CSV would destroy; "
                                 "nothing was written. Send the CSV to a file of its own, such "
                                 "as > deliveries.csv")
                      .arg(logFile));
        return 1;
    }
    LogHistory history;
    if (!history.open(logFile)) {
        Tell(err, QStringLiteral("cannot read %1: %2").arg(logFile, history.errorString()));
        return 1;
    }
    // WriteCsv sends its text in blocks, so part of the CSV may already be on `out` when this
    // fails; status 1 marks it as incomplete.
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
