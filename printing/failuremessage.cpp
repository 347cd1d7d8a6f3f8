/*
 * Builds the operator's message for a failed print. FailureMessage takes the document's wording
 * from Describe, picks a sentence by the kind of failure and fills in what that sentence needs,
 * with file names going through TriedName first. The three file kinds speak of the instructions
 * file whatever document is passed in.
 */
#include "printing/failuremessage.h"

#include "printing/instructionsprint.h"

#include <QDir>
#include <QFileInfo>

namespace mtbe {

namespace {

struct Document {
    QString whatFailed;
    QString button;
};

Document Describe(PrintedDocument document) {
    switch (document) {
    case PrintedDocument::CalculationScreen:
        return {QStringLiteral("The calculation screen was not printed"), QStringLiteral("Print")};
    case PrintedDocument::Instructions:
        return {QStringLiteral("The instructions were not printed"),
                QStringLiteral("Print Instructions")};
    case PrintedDocument::DeliveryHistory:
        return {QStringLiteral("The delivery history was not printed"), QStringLiteral("Print")};
    }
    // Reached only by a value outside the enum. With no default label, the compiler can warn when
    // a new document has no case.
    return {};
}

// The name as written and, when it is relative (as "s:\pelmo\help.txt" is off Windows),
// where it was looked for, written the way the system writes paths.
QString TriedName(const QString& fileName) {
    const QFileInfo file(fileName);
    if (file.isAbsolute())
        return fileName;
    // One arg call with both strings fills the places in a single pass, so a name that itself
    // holds %2 stays as written.
    return QStringLiteral("%1 (looked for as %2)")
        .arg(fileName, QDir::toNativeSeparators(file.absoluteFilePath()));
}

} // namespace

QString FailureMessage(PrintedDocument document, const PrintFailure& failure) {
    const auto [what, button] = Describe(document);
    switch (failure.kind) {
    case PrintFailure::Kind::NoPrinter:
        return QStringLiteral("%1: no printer is installed, or the print server cannot be "
                              "reached. Install a printer and make it the default printer, "
                              "then press %2 again.")
            .arg(what, button);
    case PrintFailure::Kind::PrinterRefused:
        return QStringLiteral("%1: the printer did not accept the job (%2). Check that the "
                              "default printer is switched on and accepting jobs, then press "
                              "%3 again.")
            .arg(what, failure.reason, button);
    case PrintFailure::Kind::FileNotOpened:
        return QStringLiteral("%1: the instructions file %2 could not be opened (%3). Put the "
                              "instructions file there, then press %4 again.")
            .arg(what, TriedName(failure.fileName), failure.reason, button);
    case PrintFailure::Kind::FileNotReadWhole:
        // This kind and the next leave out the opening from Describe, because its "were not
        // printed" would be untrue: what was read has already gone to the printer.
        return QStringLiteral("The instructions were printed only in part: the instructions "
                              "file %1 could not be read to its end (%2). Check the file, then "
                              "press %3 again.")
            .arg(TriedName(failure.fileName), failure.reason, button);
    case PrintFailure::Kind::FileTooLong:
        // Both places marked %2 get the bound. %L1 groups its digits by the default locale, so
        // 5000 reads 5,000 in an English one.
        return QStringLiteral("The instructions were printed only in part: the instructions "
                              "file %1 is longer than %2 lines: the first %2 were printed, and no "
                              "more is printed of it. Check that it is the instructions file.")
            .arg(TriedName(failure.fileName), QStringLiteral("%L1").arg(MaxInstructionLines));
    }
    return {};
}

} // namespace mtbe
