/*
 * Checks the text that FailureMessage builds for the operator from a kind of document and a
 * PrintFailure. A table gives the document, the failure's fields and the fragments its message has
 * to contain, and one test body runs over the rows. The words between the fragments stay free. A
 * separate test counts how often an absolute file name occurs, which a search for fragments cannot
 * show.
 */
#include "printing/failuremessage.h"

#include <QDir>
#include <QtTest>

using namespace mtbe;
using Kind = PrintFailure::Kind;

// QtTest pairs a slot with its _data twin by name, so the two have to be renamed together.
class FailureMessageTest : public QObject {
    Q_OBJECT

  private slots:
    void messageSaysWhatFailedAndWhatToDo_data();
    void messageSaysWhatFailedAndWhatToDo();
    void absoluteNameIsShownOnce();
};

void FailureMessageTest::messageSaysWhatFailedAndWhatToDo_data() {
    QTest::addColumn<PrintedDocument>("document");
    // Each row casts its Kind to int and the test body casts it back, so the two casts have to
    // change together.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("mustSay");

    // Off Windows the backslashes are plain characters of a relative name: in /work, triedHere
    // becomes /work/s:\pelmo\help.txt.
    const QString fixedName = QStringLiteral("s:\\pelmo\\help.txt");
    // On Windows the name is absolute and shown as it is; elsewhere the message also says
    // where the relative name was looked for.
    const QString triedHere =
        QFileInfo(fixedName).isAbsolute()
            ? fixedName
            : QDir::toNativeSeparators(QDir::current().absoluteFilePath(fixedName));

    // The reason passed in differs from the wording looked for, so the message for this kind has
    // to bring its own explanation.
    QTest::newRow("screen, no printer")
        << PrintedDocument::CalculationScreen << int(Kind::NoPrinter) << "no printer is available"
        << QString()
        << QStringList{"The calculation screen was not printed", "no printer is installed",
                       "print server cannot be reached", "Install a printer", "press Print again."};
    QTest::newRow("instructions, no printer")
        << PrintedDocument::Instructions << int(Kind::NoPrinter) << "no printer is available"
        << QString()
        << QStringList{"The instructions were not printed", "no printer is installed",
                       "press Print Instructions again."};
    QTest::newRow("delivery history, no printer")
        << PrintedDocument::DeliveryHistory << int(Kind::NoPrinter) << "no printer is available"
        << QString()
        << QStringList{"The delivery history was not printed", "no printer is installed",
                       "press Print again."};
    QTest::newRow("screen, queue refuses")
        << PrintedDocument::CalculationScreen << int(Kind::PrinterRefused)
        << "Destination \"front\" is not accepting jobs." << QString()
        << QStringList{"The calculation screen was not printed",
                       "Destination \"front\" is not accepting jobs.", "accepting jobs",
                       "press Print again."};
    QTest::newRow("instructions file missing")
        << PrintedDocument::Instructions << int(Kind::FileNotOpened) << "No such file or directory"
        << fixedName
        << QStringList{"The instructions were not printed", fixedName, triedHere,
                       "No such file or directory", "press Print Instructions again."};
    // Some lines may be on paper by the time a read fails, so this row asks for "only in part"
    // where the missing file's row asks for "not printed".
    QTest::newRow("instructions file failing part way")
        << PrintedDocument::Instructions << int(Kind::FileNotReadWhole) << "Input/output error"
        << fixedName
        << QStringList{"printed only in part", fixedName, triedHere, "Input/output error",
                       "press Print Instructions again."};
    // Filling a template with chained arg calls would take the %1 of the reason for a marker and
    // replace it; here it has to come through unchanged.
    QTest::newRow("reason holding a place marker")
        << PrintedDocument::CalculationScreen << int(Kind::PrinterRefused) << "job %1 failed"
        << QString() << QStringList{"(job %1 failed)", "press Print again."};
}

void FailureMessageTest::messageSaysWhatFailedAndWhatToDo() {
    QFETCH(PrintedDocument, document);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(QString, fileName);
    QFETCH(QStringList, mustSay);
    // Reason and file name are both strings, so swapping them would still compile.
    const QString message = FailureMessage(document, {Kind(kind), reason, fileName});
    // The two-argument arg fills both markers in one pass, so a %1 inside the part or the message
    // stays as it is in the output.
    for (const QString& part : mustSay)
        QVERIFY2(message.contains(part),
                 qPrintable(QStringLiteral("no \"%1\" in: %2").arg(part, message)));
}

void FailureMessageTest::absoluteNameIsShownOnce() {
    // Absolute on this system, with its own separators ("/" alone is not absolute on Windows).
    const QString absolute =
        QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("help.txt")));
    const QString message =
        FailureMessage(PrintedDocument::Instructions,
                       {Kind::FileNotOpened, QStringLiteral("Is a directory"), absolute});
    // A message that also said where an absolute name was looked for would hold it twice.
    QCOMPARE(message.count(absolute), 1);
}

QTEST_MAIN(FailureMessageTest)
#include "tst_failuremessage.moc"
