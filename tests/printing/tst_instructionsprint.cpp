/*
 * Checks that an instructions file is printed line by line as it was read, and that each way of
 * stopping early leaves the right result, document and closed file. Most tests write a file into
 * the shared folder, pass it to PrintInstructions and look at what the printer received. A
 * recording printer shows the exact text handed over and how the document finished; a PDF printer
 * with text read back shows what ends up on pages. An empty result from PrintInstructions stands
 * for success and also for a cancelled print, so the cancel tests have to look at the printer as
 * well.
 */
#include "printing/failuremessage.h"
#include "printing/instructionsprint.h"
#include "tests/support/files.h"
#include "tests/support/instructionsfile.h"
#include "tests/support/openfiles.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/recordingprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// pdftotext cannot see spaces at the end of a line.
QStringList WithoutTrailingSpaces(QStringList lines) {
    // Works on its own copy of the list. A line of nothing but spaces becomes empty but stays in
    // the list, so the number of lines still counts in the comparison.
    for (QString& line : lines)
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    return lines;
}

// The instructions file of a test that runs in a working directory of its own.
class WorkingDirectory {
  public:
    // The old directory is noted before the change. It belongs to the whole process, so it is put
    // back in the destructor, which also runs when a failed check leaves the test early.
    explicit WorkingDirectory(const QString& path) : previous_(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    ~WorkingDirectory() { QDir::setCurrent(previous_); }

  private:
    QString previous_;
};

// A printer that takes a millisecond a line, as a real one laying out pages does.
class SlowPrinter : public RecordingPrinter {
  public:
    // At this pace 5000 lines take at least five seconds, which gives a progress callback time to
    // be called repeatedly before the end.
    std::optional<PrintFailure> printLine(const QString& line) override {
        QThread::msleep(1);
        return RecordingPrinter::printLine(line);
    }
};

} // namespace

class InstructionsPrintTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this before each test and each data row. The folder is shared by all of them, so
    // without it a PDF from an earlier row could pass for the output of this one.
    void init() { QFile::remove(pdfPath()); }

    void linesReadExactly_data();
    void linesReadExactly();
    // The same rows serve both printers, so a new case is checked as handed over and as laid out.
    void linesPrintedAsRead_data() { linesReadExactly_data(); }
    void linesPrintedAsRead();
    void emptyFileGivesDocumentOfNoLine();
    void longFileRunsOverSeveralPages();
    void lineWiderThanPageIsCut();
    void fileClosedAfterPrint_data();
    void fileClosedAfterPrint();
    void missingFileNamesWhatWasTried();
    void fixedNameOpenedWhereTheSystemLooks();
    void readFailureStillEndsDocument();
    void boundsOfTheFile_data();
    void boundsOfTheFile();
    void folderIsNoInstructionsFile();
    void progressCanStopThePrint();
    void cancelledDocumentIsNotPrinted();

  private:
    QString pdfPath() const { return work_.filePath(QStringLiteral("instructions.pdf")); }
    QString instructionsFile() const { return work_.filePath(QStringLiteral("help.txt")); }

    QTemporaryDir work_;
};

void InstructionsPrintTest::linesReadExactly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // clang-format off
    QTest::newRow("CR LF after every line")  << QByteArray("Press Go.\r\nType the gallons.\r\n")          << QStringList{"Press Go.", "Type the gallons."};
    // The end of the file closes the last line too. In the row above, the final CR LF does not add
    // an empty third line.
    QTest::newRow("last line without CR LF") << QByteArray("First line\r\nLast line")                     << QStringList{"First line", "Last line"};
    // Three line ends follow "Top": the first closes it, the other two each make an empty line.
    QTest::newRow("empty lines kept")        << QByteArray("Top\r\n\r\n\r\nBottom\r\n")                   << QStringList{"Top", "", "", "Bottom"};
    QTest::newRow("leading spaces kept")     << QByteArray("Steps:\r\n  1. Go\r\n    then Calculate\r\n") << QStringList{"Steps:", "  1. Go", "    then Calculate"};
    QTest::newRow("trailing spaces kept")    << QByteArray("Total:   \r\nEnd\r\n")                        << QStringList{"Total:   ", "End"};
    QTest::newRow("bare LF line ends")       << QByteArray("Saved elsewhere\nstill two lines\n")          << QStringList{"Saved elsewhere", "still two lines"};
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this row
    // tells the two apart; 0xE9 is the same letter in both.
    QTest::newRow("Windows-1252 characters") << QByteArray("Caf\xe9 price \x80 2\r\n")                    << QStringList{"Café price € 2"};
    // clang-format on
}

void InstructionsPrintTest::linesReadExactly() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QVERIFY(WriteFile(instructionsFile(), bytes));
    RecordingPrinter printer;
    QCOMPARE(PrintInstructions(instructionsFile(), printer), std::nullopt);
    QCOMPARE(printer.lines, lines);
    // Exactly one document per call, however many lines it has.
    QCOMPARE(printer.documentsEnded, 1);
}

void InstructionsPrintTest::linesPrintedAsRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QVERIFY(WriteFile(instructionsFile(), bytes));
    PdfPrinter printer(pdfPath());
    QCOMPARE(PrintInstructions(instructionsFile(), printer), std::nullopt);
    // Trailing spaces are taken off the expected side only, so that row checks less here than in
    // linesReadExactly.
    QCOMPARE(PdfTextLines(pdfPath()), WithoutTrailingSpaces(lines));
}

void InstructionsPrintTest::emptyFileGivesDocumentOfNoLine() {
    QVERIFY(WriteFile(instructionsFile(), {}));
    RecordingPrinter recorder;
    QCOMPARE(PrintInstructions(instructionsFile(), recorder), std::nullopt);
    QCOMPARE(recorder.lines, QStringList());
    QCOMPARE(recorder.documentsEnded, 1);

    PdfPrinter printer(pdfPath());
    QCOMPARE(PrintInstructions(instructionsFile(), printer), std::nullopt);
    // An empty file still gives a document, of one blank page, and is not reported as a failure.
    QCOMPARE(PdfPageCount(pdfPath()), 1);
    QCOMPARE(PdfTextLines(pdfPath()), QStringList());
}

void InstructionsPrintTest::longFileRunsOverSeveralPages() {
    QStringList lines;
    QByteArray bytes;
    for (int number = 1; number <= 250; ++number) {
        // The zero-padded number makes each line different, so a line lost, repeated or moved at a
        // page break shows up in the final comparison.
        lines << QStringLiteral("Instruction line %1").arg(number, 3, 10, QLatin1Char('0'));
        bytes += lines.last().toLatin1() + "\r\n";
    }
    QVERIFY(WriteFile(instructionsFile(), bytes));
    PdfPrinter printer(pdfPath());
    QCOMPARE(PrintInstructions(instructionsFile(), printer), std::nullopt);
    // Only a lower bound, as the exact count depends on the font and page size. Three pages are
    // reached as long as fewer than 125 lines fit on one.
    QVERIFY2(PdfPageCount(pdfPath()) >= 3,
             qPrintable(QStringLiteral("%1 pages").arg(PdfPageCount(pdfPath()))));
    QCOMPARE(PdfTextLines(pdfPath()), lines);
}

void InstructionsPrintTest::lineWiderThanPageIsCut() {
    QString wide;
    // Thirty groups of ten characters make a line of 300, far below the 4096-byte bound, so any
    // shortening comes from the page width. Each group starts with its number, which shows in a
    // failure message where the cut fell.
    for (int tens = 0; tens < 30; ++tens)
        wide += QStringLiteral("%1-------|").arg(tens, 2, 10, QLatin1Char('0'));
    QVERIFY(WriteFile(instructionsFile(), wide.toLatin1() + "\r\nNext line\r\n"));
    PdfPrinter printer(pdfPath());
    QCOMPARE(PrintInstructions(instructionsFile(), printer), std::nullopt);

    const QStringList printed = PdfTextLines(pdfPath());
    QCOMPARE(printed.size(), 2);
    // Cut, not wrapped: part of the line, and the next line follows at once.
    QVERIFY2(printed[0].size() > 40 && printed[0].size() < wide.size() &&
                 wide.startsWith(printed[0]),
             qPrintable(printed[0]));
    QCOMPARE(printed[1], QStringLiteral("Next line"));
    // Kept inside the page's right margin, which is as wide as its left one.
    const PdfTextExtent extent = PdfFirstPageTextExtent(pdfPath());
    // If the text starts 50 units from the left of a page 600 wide, for example, it may reach 550
    // at most.
    QVERIFY2(extent.left > 0 && extent.right <= extent.pageWidth - extent.left,
             qPrintable(QStringLiteral("text from %1 to %2 on a page %3 wide")
                            .arg(extent.left)
                            .arg(extent.right)
                            .arg(extent.pageWidth)));
}

void InstructionsPrintTest::fileClosedAfterPrint_data() {
    QTest::addColumn<QString>("pdfName");
    QTest::addColumn<bool>("printed");
    QTest::newRow("printed") << "closed.pdf" << true;
    // The folder in this name is never made, so the PDF cannot be written and the print fails on
    // the printer's side, with the instructions file already open.
    QTest::newRow("printer failed") << "no such folder/closed.pdf" << false;
}

void InstructionsPrintTest::fileClosedAfterPrint() {
    QFETCH(QString, pdfName);
    QFETCH(bool, printed);
    QVERIFY(WriteFile(instructionsFile(), "One\r\nTwo\r\n"));
    PdfPrinter printer(work_.filePath(pdfName));
    const auto failure = PrintInstructions(instructionsFile(), printer);
    QCOMPARE(failure.has_value(), !printed);
    if (failure)
        QCOMPARE(failure->kind, PrintFailure::Kind::PrinterRefused);
    // Holds for both rows: the file must be let go after a failed print too.
    QVERIFY(!IsHeldOpen(instructionsFile()));
}

void InstructionsPrintTest::missingFileNamesWhatWasTried() {
    const QString missing = work_.filePath(QStringLiteral("pelmo/help.txt"));
    PdfPrinter printer(pdfPath());
    // Done after the printer is made, so a PDF found at the end can only come from the print call.
    QFile::remove(pdfPath());
    const auto failure = PrintInstructions(missing, printer);
    QVERIFY(failure);
    QCOMPARE(failure->kind, PrintFailure::Kind::FileNotOpened);
    QCOMPARE(failure->fileName, missing);
    QVERIFY(!failure->reason.isEmpty());
    QVERIFY2(!QFile::exists(pdfPath()), "a document went out although no file was read");
}

// Off Windows the fixed name is a file of that name in the working directory; on Windows it
// is the path as written, on drive S:. The message names where it was looked for.
void InstructionsPrintTest::fixedNameOpenedWhereTheSystemLooks() {
    const WorkingDirectory inWork(work_.path());
    PdfPrinter printer(pdfPath());
    const QString lookedFor = InstructionsFileFrom(work_.path());

    // The first half needs the file to be absent and the second half writes it, both at the place
    // the system looks.
    QFile::remove(lookedFor);
    const auto failure = PrintInstructions(InstructionsPath(), printer);
    QVERIFY(failure);
    // The failure carries the fixed name as written, the same on every system; the message built
    // from it must name the full place searched.
    QCOMPARE(failure->fileName, QStringLiteral("s:\\pelmo\\help.txt"));
    const QString message = FailureMessage(PrintedDocument::Instructions, *failure);
    QVERIFY2(message.contains(QDir::toNativeSeparators(lookedFor), Qt::CaseInsensitive),
             qPrintable(message));

    QVERIFY(WriteInstructionsFrom(work_.path(), "From where the system looks\r\n"));
    QCOMPARE(PrintInstructions(InstructionsPath(), printer), std::nullopt);
    QCOMPARE(PdfTextLines(pdfPath()), QStringList{"From where the system looks"});
    // On Windows this file lies outside the temporary folder, so it would not be removed with it.
    QVERIFY(QFile::remove(lookedFor));
}

void InstructionsPrintTest::readFailureStillEndsDocument() {
    // The loopback device has no speed: the kernel refuses the read after a good open.
    const QString unreadable = QStringLiteral("/sys/class/net/lo/speed");
    QFile probe(unreadable);
    // The comma expression tries a read first, because error() can only tell of a failed read once
    // one was made. If the file does not open, or reads well, the test is skipped.
    if (!probe.open(QIODevice::ReadOnly) || (probe.readLine(), probe.error() == QFile::NoError))
        QSKIP("no file here that opens but fails to read");
    // The probe's own handle has to be gone before IsHeldOpen is asked about this path.
    probe.close();

    QFile::remove(pdfPath());
    PdfPrinter printer(pdfPath());
    const auto failure = PrintInstructions(unreadable, printer);
    QVERIFY(failure);
    QCOMPARE(failure->kind, PrintFailure::Kind::FileNotReadWhole);
    QCOMPARE(failure->fileName, unreadable);
    // Unlike a file that cannot be opened, one that fails while being read still leaves a finished
    // document.
    QVERIFY(QFile::exists(pdfPath()));
    QVERIFY(!IsHeldOpen(unreadable));
}

// The wrong file as instructions (a log, a download, a disk image) never runs to thousands
// of pages or takes gigabytes to lay out one line.
void InstructionsPrintTest::boundsOfTheFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines"); // lines printed
    QTest::addColumn<QString>(
        "first"); // the first printed line, or its first 20 characters and its length
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("tooLong"); // told that it stopped at the bound

    // A line longer than 4096 bytes is cut there and its rest skipped. Printed in pieces instead,
    // this one would give 256 lines where the rows below expect one.
    const QByteArray megabyteLine(1024 * 1024, 'x');
    // clang-format off
    QTest::newRow("exactly the bound")                << NumberedLines(MaxInstructionLines)                  << MaxInstructionLines << "Line 1"                      << "Line 5000" << false;
    QTest::newRow("one line more than the bound")     << NumberedLines(MaxInstructionLines + 1)              << MaxInstructionLines << "Line 1"                      << "Line 5000" << true;
    QTest::newRow("a line of a mebibyte, then one")   << megabyteLine + "\r\nafter\r\n"                     << 2                   << "xxxxxxxxxxxxxxxxxxxx 4096"   << "after"     << false;
    QTest::newRow("a mebibyte without a line end")    << megabyteLine                                       << 1                   << "xxxxxxxxxxxxxxxxxxxx 4096"   << "xxxxxxxxxxxxxxxxxxxx 4096" << false;
    // The line end is byte 4097, just after the cut. It must be used up with the cut line, or an
    // empty line would appear before "next".
    QTest::newRow("a line end just past the bound")   << QByteArray(MaxInstructionLineBytes, 'y') + "\nnext\n" << 2                  << "yyyyyyyyyyyyyyyyyyyy 4096"   << "next"      << false;
    // clang-format on
}

void InstructionsPrintTest::boundsOfTheFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, tooLong);

    QVERIFY(WriteFile(instructionsFile(), bytes));
    RecordingPrinter printer;
    const auto failure = PrintInstructions(instructionsFile(), printer);
    // Shortens long lines to 20 characters and their length, the form used in the table: 4096
    // times x becomes twenty x and "4096". Lines of up to 100 characters are compared whole.
    const auto shown = [](const QString& line) {
        return line.size() > 100 ? line.left(20) + u' ' + QString::number(line.size()) : line;
    };
    // Checked first, since front() and back() below need at least one line.
    QCOMPARE(printer.lines.size(), lines);
    QCOMPARE(shown(printer.lines.front()), first);
    QCOMPARE(shown(printer.lines.back()), last);
    QCOMPARE(printer.documentsEnded, 1);
    QCOMPARE(failure.has_value(), tooLong);
    // A single line cut at 4096 bytes is not reported; only the bound on the number of lines gives
    // this failure.
    if (tooLong) {
        QCOMPARE(failure->kind, PrintFailure::Kind::FileTooLong);
        QCOMPARE(FailureMessage(PrintedDocument::Instructions, *failure),
                 "The instructions were printed only in part: the instructions file " +
                     instructionsFile() +
                     " is longer than 5,000 lines: the first 5,000 were printed, and no more is "
                     "printed of it. Check that it is the instructions file.");
    }
}

// Only a regular file is read: a folder under the file's name is refused without a document.
// FIFOs, devices and links to them in its place, through the real program, are badinput_tests'.
void InstructionsPrintTest::folderIsNoInstructionsFile() {
    const QString name = instructionsFile();
    // Earlier tests leave a file of this name in the shared folder, and mkdir would fail on it.
    QFile::remove(name);
    QVERIFY(QDir().mkdir(name));
    RecordingPrinter printer;
    const auto failure = PrintInstructions(name, printer);
    // Removed before the checks, because a failed one returns at once and would leave the folder
    // in the way of later tests that write this file.
    QVERIFY(QDir().rmdir(name));
    QVERIFY(failure);
    QCOMPARE(failure->kind, PrintFailure::Kind::FileNotOpened);
    QCOMPARE(failure->reason, "it is a directory, not a regular file");
    QCOMPARE(printer.documentsEnded, 0);
}

void InstructionsPrintTest::progressCanStopThePrint() {
    QVERIFY(WriteFile(instructionsFile(), NumberedLines(MaxInstructionLines)));
    SlowPrinter printer;
    QList<qint64> done;
    const auto failure =
        PrintInstructions(instructionsFile(), printer, [&](qint64 bytes, qint64 total) {
            // Returns false, which asks for the stop, on the third call, or sooner if more bytes
            // are reported than the file has. That second case ends with fewer than three entries
            // and fails the count below.
            done << bytes;
            return !(done.size() == 3 || bytes > total);
        });
    QCOMPARE(failure, std::nullopt);
    // Exactly three also shows that the callback is not called again after it has refused.
    QCOMPARE(done.size(), 3);
    QVERIFY(done[0] > 0 && done[0] < done[1] && done[1] < done[2]);
    // A cancelled print is aborted and not ended, and it comes back without a failure.
    QCOMPARE(printer.documentsAborted, 1);
    QCOMPARE(printer.documentsEnded, 0);
    QVERIFY(printer.lines.size() < MaxInstructionLines);
    QVERIFY(!IsHeldOpen(instructionsFile()));
}

// Nothing of a cancelled document reaches the printer, and the next document holds only its
// own lines.
void InstructionsPrintTest::cancelledDocumentIsNotPrinted() {
    PdfPrinter printer(pdfPath());
    QCOMPARE(printer.printLine(QStringLiteral("Thrown away")), std::nullopt);
    printer.abortDocument();
    QVERIFY2(!QFile::exists(pdfPath()), "the cancelled document was printed");

    // Cancel pressed after the last line was read, before the document went out.
    QVERIFY(WriteFile(instructionsFile(), "Printed\r\n"));
    // Refuses on the first call, so with a file of one line the callback must be asked at least
    // once even for so short a print.
    const auto cancel = [](qint64, qint64) { return false; };
    QCOMPARE(PrintInstructions(instructionsFile(), printer, cancel), std::nullopt);
    QVERIFY2(!QFile::exists(pdfPath()), "the document cancelled at its end was printed");

    // The same printer object is used for all three documents, so text kept from either cancelled
    // one would show up beside "Printed".
    QCOMPARE(PrintInstructions(instructionsFile(), printer), std::nullopt);
    QCOMPARE(PdfTextLines(pdfPath()), QStringList{"Printed"});
}

// Laying out text for the PDF needs fonts and so a GUI application object, which this macro
// creates when the GUI modules are in use.
QTEST_MAIN(InstructionsPrintTest)
#include "tst_instructionsprint.moc"
