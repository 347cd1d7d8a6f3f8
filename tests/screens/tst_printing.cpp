/*
 * Drives the real screens with mouse and keyboard and checks what reaches the printer and what the
 * operator is told. Each test passes a printer factory to startWith(): one that writes PDF files
 * to be read back, one that counts lines, or one that fails. Around each test, init() empties the
 * folders, puts the fixture in and sets the clock and the count of printers, and cleanup()
 * destroys the screens. The clock is the member now_, read through a lambda, so a test can move it
 * between prints. A MessageAnswerer has to exist before the click that may bring up a box.
 */
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "screens/screenmoves.h"
#include "screens/splash.h"
#include "tests/support/countingprinter.h"
#include "tests/support/files.h"
#include "tests/support/instructionsfile.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/screentest.h"

#include "printing/datetimetext.h"
#include "printing/instructionsprint.h"
#include "tests/support/pdfprinter.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <bit>
#include <memory>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// A printer that fails every operation, and tells whether the time stamp showed when the
// window image was handed over.
class FailingPrinter : public Printer {
  public:
    // The time stamp box may be null, as for the help screen. The counter belongs to the test and
    // must outlive the printer.
    FailingPrinter(PrintFailure failure, QWidget* timeStamp, int* stampShownAtPrint)
        : failure_(std::move(failure)), timeStamp_(timeStamp),
          stampShownAtPrint_(stampShownAtPrint) {}

    std::optional<PrintFailure> printWindowImage(QWidget&, const QRect&) override {
        // isVisible() is true only if the box and all its parents are shown, so this counts
        // hand-overs at which the stamp could really be seen.
        if (timeStamp_ && timeStamp_->isVisible())
            ++*stampShownAtPrint_;
        return failure_;
    }
    // Text output and the end of the document fail in the same way, so a print of the instructions
    // is refused as well.
    std::optional<PrintFailure> printLine(const QString&) override { return failure_; }
    std::optional<PrintFailure> endDocument() override { return failure_; }
    void abortDocument() override {}
    void nameDocument(const QString&) override {}

  private:
    PrintFailure failure_;
    QWidget* timeStamp_;
    int* stampShownAtPrint_;
};

// Every box's text and the tank set's numbers by their bits: what a print must not touch.
struct ScreenState {
    QStringList boxes;
    QList<quint32> tankNumbers;
    QStringList tankNames;

    // Compares the three lists element by element and in order, so two states are equal only if
    // the boxes were also found in the same order.
    bool operator==(const ScreenState&) const = default;
};

ScreenState StateOf(const calcform& form) {
    ScreenState state;
    // Text8 is left out because printing fills it with the time stamp; its text is expected to
    // change. The name goes in front of each text, so that texts swapped between boxes of
    // different names are noticed.
    for (QLineEdit* box : form.findChildren<QLineEdit*>())
        if (box->objectName() != QStringLiteral("Text8"))
            state.boxes << box->objectName() + QLatin1Char('=') + box->text();
    const tankset& tanks = form.tanks();
    for (const std::string& name : tanks.tankname)
        state.tankNames << QString::fromStdString(name);
    // Numbers are compared as bits, not as floats: a NaN would differ from itself and fail an
    // untouched state, while 0 and -0 would pass as equal.
    for (const auto* field : {&tanks.refills, &tanks.gallonsdelivered, &tanks.gallonsremaining,
                              &tanks.beforepct, &tanks.afterpct, &tanks.deliveredpct})
        for (float number : *field)
            state.tankNumbers << std::bit_cast<quint32>(number);
    return state;
}

// Failure text that shows the words looked for and everything that was read.
QString Missing(const QString& words, const QString& in) {
    return QStringLiteral("no \"%1\" in: %2").arg(words, in);
}

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT
    // Fails a test at once, with the text, on a message box it does not answer.
    UnexpectedBoxGuard unexpectedBoxes_;

  private slots:
    void initTestCase();
    void init();
    // Qt Test calls this after a failed test too, so no screen is left over when init() clears the
    // folders.
    void cleanup() { screens_.reset(); }

    void printedScreenShowsItsContentsAndStamp_data();
    void printedScreenShowsItsContentsAndStamp();
    void eachPrintReadsTheClock();
    void formKeepsItsTrueSizeInEveryWindowState_data();
    void formKeepsItsTrueSizeInEveryWindowState();
    void instructionsComeFromTheFileNotTheBox();
    void missingInstructionsFileIsNamed();
    void longInstructionsPrintShowsProgressAndCancels_data();
    void longInstructionsPrintShowsProgressAndCancels();
    void instructionsBeyondTheBoundAreTold();
    void failingPrinterIsReported_data();
    void failingPrinterIsReported();

  private:
    QString dataFile(const QString& name) const { return data_.filePath(name); }
    // Numbers start at 1: the factories count printersMade_ up before asking for the name.
    QString printed(int number) const {
        return prints_.filePath(QStringLiteral("print-%1.pdf").arg(number));
    }
    void startWith(PrinterFactory printers);
    void startPrintingToPdf();
    calcform* go();
    helpform* help();
    void type(QLineEdit* target, const QString& text);
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void writeInstructions(const QByteArray& bytes);

    QTemporaryDir data_;
    QTemporaryDir prints_;
    // The time the screens see. Tests may change it after startWith().
    QDateTime now_;
    // Counts the printers asked for from the factory, which shows how many prints were begun, and
    // numbers the PDF files.
    int printersMade_ = 0;
    // Declared last and so destroyed first: its clock and the factories reach the members above
    // through "this".
    std::unique_ptr<ScreenMoves> screens_;
};

void PrintingTest::initTestCase() {
    InstallFontSubstitutions();
    // The stamp's form follows the regional settings; pin them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void PrintingTest::init() {
    // Both folders live as long as the test object, so they are emptied before each test rather
    // than made anew.
    QVERIFY(data_.isValid() && prints_.isValid());
    // A file that cannot be removed stops the test: a print-1.pdf from an earlier test could
    // otherwise be read as the new print.
    for (QTemporaryDir* dir : {&data_, &prints_})
        for (const QString& name : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(dir->filePath(name)));
    // On Windows it lies outside the data folder, on drive S:.
    QFile::remove(InstructionsFileFrom(data_.path()));
    // Has to follow the clearing above, which would remove the fixture again.
    QVERIFY(PutFixture(QStringLiteral("carryover/worked-example"), data_.path()));
    // Not the day the test runs, so a stamp from the system clock cannot pass for it.
    now_ = QDateTime(QDate(2025, 3, 7), QTime(14, 5));
    // Makes the first print of each test print-1.pdf.
    printersMade_ = 0;
}

// Starts the program's screens on the test folder. The clock lambda returns now_ as it is at each
// call, not as it was here, which eachPrintReadsTheClock() relies on.
void PrintingTest::startWith(PrinterFactory printers) {
    screens_ = std::make_unique<ScreenMoves>(
        DataFolder{data_.path(), [this] { return now_; }}, [] {}, std::move(printers));
    screens_->start();
}

// Each print gets the next numbered PDF file.
void PrintingTest::startPrintingToPdf() {
    startWith([this] { return std::make_unique<PdfPrinter>(printed(++printersMade_)); });
}

// The screen a button of the start screen brought up, once it is on screen.
template <class Screen> Screen* Exposed(Screen* screen) {
    // Passes a null screen on without waiting, and also gives null if the window does not appear
    // in time. Callers check with QVERIFY before they use the pointer.
    return screen && QTest::qWaitForWindowExposed(screen) ? screen : nullptr;
}

// Goes the operator's way, through the button on the start screen. The screen returned is not the
// caller's to delete, and it is gone once cleanup() has run.
calcform* PrintingTest::go() {
    click(Button(screens_->startScreen(), "Command2"));
    return Exposed(screens_->calculationScreen());
}

// The same way to the help screen, through the other button.
helpform* PrintingTest::help() {
    click(Button(screens_->startScreen(), "Command1"));
    return Exposed(screens_->helpScreen());
}

// Selects the box's whole text and types over it, as an operator does.
void PrintingTest::type(QLineEdit* target, const QString& text) {
    // Real key strokes are sent so that the box's own key handling runs, which setText() would
    // bypass. The first key replaces the selection; with an empty text no key follows and the old
    // text stays.
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, text);
}

void PrintingTest::writeInstructions(const QByteArray& bytes) {
    // A failed QVERIFY returns from this helper only: the calling test is marked as failed but
    // runs on.
    QVERIFY(WriteInstructionsFrom(data_.path(), bytes));
}

void PrintingTest::printedScreenShowsItsContentsAndStamp_data() {
    QTest::addColumn<bool>("calculateFirst");
    QTest::addColumn<QStringList>("expected");
    // Tank 2's Line 2 gets a letter, so it shows the marker.
    // clang-format off
    QTest::newRow("typed, not calculated") << false << QStringList{"Regular 1", "Premium", "Mid-grade", "800", "200", "enter value"};
    // The 4.00 agrees with a mix of 800 at 5 % and 200 at 0 %: (800 x 5 + 200 x 0) / 1000 = 4.
    QTest::newRow("after Calculate")       << true  << QStringList{"Regular 1", "800", "200", "4.00", "YES"};
    // clang-format on
}

void PrintingTest::printedScreenShowsItsContentsAndStamp() {
    QFETCH(bool, calculateFirst);
    QFETCH(QStringList, expected);
    startPrintingToPdf();
    calcform* form = go();
    QVERIFY(form);
    type(Box(form, "Text1", 0), QStringLiteral("800"));
    type(Box(form, "Text2", 0), QStringLiteral("200"));
    type(Box(form, "Text3", 0), QStringLiteral("0"));
    type(Box(form, "Text4", 0), QStringLiteral("5"));
    // A letter among the digits, for the row that expects the marker on paper.
    type(Box(form, "Text1", 1), QStringLiteral("9x"));
    if (calculateFirst)
        click(Button(form, "Command1"));
    // Taken after the typing and the calculation, so that any difference found later comes from
    // the print alone.
    const ScreenState before = StateOf(*form);
    const QByteArray previous = FileBytes(dataFile(QStringLiteral("previous.txt")));

    // A message box would wait for an answer: answer it, so a failure fails, not hangs.
    MessageAnswerer unexpected(QStringLiteral("OK"));
    click(Button(form, "Command3"));

    QCOMPARE(unexpected.texts, QStringList());
    // The stamp box shows only while the print is made; afterwards it is hidden again but keeps
    // its text, which the next check reads.
    QVERIFY(!Child<QLineEdit>(form, QStringLiteral("Text8"))->isVisible());
    const QString stamp = DateTimeText(now_);
    QCOMPARE(Child<QLineEdit>(form, QStringLiteral("Text8"))->text(), stamp);
    QVERIFY(form->isVisible());
    QCOMPARE(StateOf(*form), before);
    // Printing must not save anything: previous.txt keeps its bytes and log.dat does not come into
    // being.
    QCOMPARE(FileBytes(dataFile(QStringLiteral("previous.txt"))), previous);
    QVERIFY(!QFile::exists(dataFile(QStringLiteral("log.dat"))));

    QCOMPARE(printersMade_, 1);
    // The stamp as paper shows it; the boxes' texts as printed, since OCR misreads the grey
    // result boxes.
    const QString read = PdfOcrText(printed(1));
    QVERIFY2(read.contains(stamp), qPrintable(Missing(stamp, read)));
    const QString text = PdfTextLines(printed(1)).join(QLatin1Char('\n'));
    for (const QString& words : expected)
        QVERIFY2(text.contains(words), qPrintable(Missing(words, text)));
}

void PrintingTest::eachPrintReadsTheClock() {
    startPrintingToPdf();
    calcform* form = go();
    QVERIFY(form);
    const QString first = DateTimeText(now_);
    MessageAnswerer unexpected(QStringLiteral("OK"));
    click(Button(form, "Command3"));
    // One minute on, from 14:05 to 14:06, is the smallest step that changes a stamp showing hours
    // and minutes.
    now_ = now_.addSecs(60);
    const QString second = DateTimeText(now_);
    click(Button(form, "Command3"));

    QCOMPARE(unexpected.texts, QStringList());
    QCOMPARE(printersMade_, 2);
    QVERIFY(!Child<QLineEdit>(form, QStringLiteral("Text8"))->isVisible());
    const QString firstRead = PdfOcrText(printed(1));
    const QString secondRead = PdfOcrText(printed(2));
    // Each print must carry its own time and not the other's, which catches both a stamp kept from
    // the first print and one written over the first file.
    QVERIFY2(firstRead.contains(first) && !firstRead.contains(second), qPrintable(firstRead));
    QVERIFY2(secondRead.contains(second) && !secondRead.contains(first), qPrintable(secondRead));
}

void PrintingTest::formKeepsItsTrueSizeInEveryWindowState_data() {
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QPoint>("moveBy");
    QTest::newRow("maximized") << true << QPoint();
    QTest::newRow("restored") << false << QPoint();
    // The window's corner goes to 24 - 500 = -476 and 79 - 300 = -221, so its upper left part has
    // no pixels on the screen to copy.
    QTest::newRow("restored, partly off the screen") << false << QPoint(-500, -300);
}

// Printed at 600 dots to the inch on letter paper with half-inch margins, the form's
// background made grey so that its extent shows on the white paper.
void PrintingTest::formKeepsItsTrueSizeInEveryWindowState() {
    QFETCH(bool, maximized);
    QFETCH(QPoint, moveBy);
    // Margins of 36 points are half an inch, which leaves 540 x 720 points, enough for the form at
    // its true size.
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    startWith([this, letter] {
        return std::make_unique<PdfPrinter>(printed(++printersMade_), 600, letter);
    });
    calcform* form = go();
    QVERIFY(form);
    QPalette grey = form->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    form->setPalette(grey);
    if (!maximized) {
        // As a window manager restores it: the design size at 360, 1185 twips (the offscreen
        // platform keeps the maximized size). Its inner area ends above the stamp box's foot.
        form->showNormal();
        form->setGeometry(QRect(QPoint(24, 79) + moveBy, form->designArea().size()));
        // Makes sure the case is a real one: the window ends above the stamp box's foot, so a
        // print of the visible area alone would cut the box off.
        QVERIFY(form->height() <=
                Child<QLineEdit>(form, QStringLiteral("Text8"))->geometry().bottom());
    }
    // The window state must be the one the row names, or the row would pass without testing it.
    QCOMPARE(form->isMaximized(), maximized);
    MessageAnswerer unexpected(QStringLiteral("OK"));
    click(Button(form, "Command3"));
    QCOMPARE(unexpected.texts, QStringList());

    // 9420 twips wide, down to the foot of the stamp box at 6360 + 435 twips; 20 to a point.
    const QString mismatch = PdfInkMismatch(printed(1), QRectF(36, 36, 9420 / 20.0, 6795 / 20.0));
    // The extent wanted is 9420 / 20 = 471 points wide and 6795 / 20 = 339.75 high, starting at
    // the margins. An empty text means that the ink matches.
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QString stamp = DateTimeText(now_);
    const QString read = PdfOcrText(printed(1));
    // The right extent alone does not prove that the stamp is there, as the grey background would
    // fill it too.
    QVERIFY2(read.contains(stamp), qPrintable(Missing(stamp, read)));
    // Drawn, not one picture of the window: no image is larger than a button.
    for (const QSizeF& image : PdfImageSizes(printed(1)))
        QVERIFY2(image.width() <= Button(form, "Command3")->width() * 0.75 + 1,
                 qPrintable(QStringLiteral("an image %1 points wide").arg(image.width())));
}

void PrintingTest::instructionsComeFromTheFileNotTheBox() {
    // The sample has a blank line, indented lines, a byte E9 that has to come out as an e with an
    // acute accent, and a last line without a line end. All of them must survive the print.
    writeInstructions(
        "How to print\r\n\r\n  1. Press Go.\r\n  2. Press Print.\r\nCaf\xe9 last line");
    startPrintingToPdf();
    helpform* form = help();
    QVERIFY(form);
    Child<QPlainTextEdit>(form, QStringLiteral("Text1"))->setFocus();
    // Makes the box differ from the file, so that the print shows which of the two it was taken
    // from.
    QTest::keyClicks(Child<QPlainTextEdit>(form, QStringLiteral("Text1")),
                     QStringLiteral("Typed on the screen"));

    MessageAnswerer unexpected(QStringLiteral("OK"));
    click(Button(form, "Command3"));

    QCOMPARE(unexpected.texts, QStringList());
    QCOMPARE(printersMade_, 1);
    // The whole list is compared, so an extra line with the typed words would fail as surely as a
    // missing one.
    QCOMPARE(PdfTextLines(printed(1)), (QStringList{"How to print", "", "  1. Press Go.",
                                                    "  2. Press Print.", "Caf\u00e9 last line"}));
    // The print may not reload the box either: what was typed is still there.
    QVERIFY(Child<QPlainTextEdit>(form, QStringLiteral("Text1"))
                ->toPlainText()
                .contains(QStringLiteral("Typed on the screen")));
}

// A long print shows how far it is once it has taken a second, and Cancel throws the
// document away; a short one shows nothing.
void PrintingTest::longInstructionsPrintShowsProgressAndCancels_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("delayMs"); // per printed line
    QTest::addColumn<bool>("progressShown");

    // clang-format off
    QTest::newRow("a few lines, at once")                 << 20                  << 0 << false;
    // At 1 ms a line, 5,000 lines take at least five seconds, which leaves about four after the
    // dialog is due for the watch to find it and cancel.
    QTest::newRow("five seconds of lines, cancelled")     << MaxInstructionLines << 1 << true;
    // clang-format on
}

void PrintingTest::longInstructionsPrintShowsProgressAndCancels() {
    QFETCH(int, lines);
    QFETCH(int, delayMs);
    QFETCH(bool, progressShown);

    writeInstructions(NumberedLines(lines));
    // The factory holds references to this object and to delayMs, so prints may be made only while
    // this function runs.
    Printed printed;
    startWith([&] { return std::make_unique<CountingPrinter>(&printed, delayMs); });
    helpform* form = help();
    QVERIFY(form);
    int shown = 0;
    // The click on the print button returns only when the print is over, so the cancelling has to
    // come from a timer that fires while the print lets events through.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (auto* dialog : form->findChildren<QProgressDialog*>()) {
            // A cancelled dialog may still be found at the next tick; leaving it out keeps the
            // count at one for each dialog.
            if (dialog->isVisible() && !dialog->wasCanceled()) {
                ++shown;
                // On a wrong label this returns from the lambda without cancelling, and the print
                // runs on to its end.
                QVERIFY(dialog->labelText().contains(QStringLiteral("Printing the instructions")));
                dialog->cancel();
            }
        }
    });
    watch.start(20);
    MessageAnswerer unexpected(QStringLiteral("OK"));
    click(Button(form, "Command3"));

    QCOMPARE(unexpected.texts, QStringList());
    QCOMPARE(shown, progressShown ? 1 : 0);
    // A document is either aborted or ended, not both: 1 and 0 after a cancel, 0 and 1 after a
    // full print.
    QCOMPARE(printed.aborted, progressShown ? 1 : 0);
    QCOMPARE(printed.ended, progressShown ? 0 : 1);
    // A cancelled print must have stopped early; an undisturbed one must have sent every line.
    QVERIFY(progressShown ? printed.lines < lines : printed.lines == lines);
}

void PrintingTest::instructionsBeyondTheBoundAreTold() {
    // One line over the bound, 5,001, is the smallest file that must be cut.
    writeInstructions(NumberedLines(MaxInstructionLines + 1));
    Printed printed;
    startWith([&] { return std::make_unique<CountingPrinter>(&printed); });
    helpform* form = help();
    QVERIFY(form);
    MessageAnswerer answerer(QStringLiteral("OK"));
    click(Button(form, "Command3"));

    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY2(answerer.texts.front().startsWith(QStringLiteral(
                 "The instructions were printed only in part: the instructions file")),
             qPrintable(answerer.texts.front()));
    QVERIFY2(answerer.texts.front().contains(QStringLiteral("is longer than 5,000 lines")),
             qPrintable(answerer.texts.front()));
    // Exactly 5,000 lines are printed and the document is ended as usual: the operator gets the
    // part that fits and is told that the rest is missing.
    QCOMPARE(printed.lines, MaxInstructionLines);
    QCOMPARE(printed.ended, 1);
}

void PrintingTest::missingInstructionsFileIsNamed() {
    // No instructions are written in this test, and init() has removed those of an earlier one.
    startPrintingToPdf();
    helpform* form = help();
    QVERIFY(form);
    MessageAnswerer answerer(QStringLiteral("OK"));
    click(Button(form, "Command3"));

    QCOMPARE(answerer.texts.size(), 1);
    // One entry for each box answered: the box came up over a window that was still on screen.
    QCOMPARE(answerer.parentVisible, QList<bool>{true});
    const QString text = answerer.texts.front();
    QVERIFY2(text.contains(QStringLiteral("The instructions were not printed")), qPrintable(text));
    QVERIFY2(text.contains(InstructionsPath()), qPrintable(text));
    // Compared without regard to case, as a path on Windows may come back in another case than it
    // was written.
    QVERIFY2(text.contains(QDir::toNativeSeparators(InstructionsFileFrom(data_.path())),
                           Qt::CaseInsensitive),
             qPrintable(text));
    QVERIFY(form->isVisible());
    // The operator stays on the help screen: the start screen has not come back and no calculation
    // screen was opened.
    QVERIFY(!screens_->startScreen()->isVisible());
    QCOMPARE(screens_->calculationScreen(), nullptr);
    // Without a text to print, not even an empty PDF file may be left behind.
    QCOMPARE(QDir(prints_.path()).entryList(QDir::Files), QStringList());
}

void PrintingTest::failingPrinterIsReported_data() {
    QTest::addColumn<bool>("screenPrint");
    QTest::addColumn<PrintFailure::Kind>("kind");
    QTest::addColumn<QStringList>("expected");
    // clang-format off
    QTest::newRow("screen, no printer")            << true  << PrintFailure::Kind::NoPrinter      << QStringList{"The calculation screen was not printed", "no printer is installed"};
    QTest::newRow("screen, printer refuses")       << true  << PrintFailure::Kind::PrinterRefused << QStringList{"The calculation screen was not printed", "out of paper"};
    QTest::newRow("instructions, printer refuses") << false << PrintFailure::Kind::PrinterRefused << QStringList{"The instructions were not printed", "out of paper"};
    // clang-format on
}

void PrintingTest::failingPrinterIsReported() {
    QFETCH(bool, screenPrint);
    QFETCH(PrintFailure::Kind, kind);
    QFETCH(QStringList, expected);
    // The instructions must exist, or the last row would report a missing file and never reach the
    // printer.
    writeInstructions("One line\r\n");
    int stampShownAtPrint = 0;
    startWith([this, kind, &stampShownAtPrint]() -> std::unique_ptr<Printer> {
        ++printersMade_;
        // Looked up when a print asks for its printer. When startWith() runs, the calculation
        // screen has not been opened yet; on the help screen's way it stays null, and no stamp is
        // watched.
        calcform* form = screens_->calculationScreen();
        return std::make_unique<FailingPrinter>(
            PrintFailure{kind, QStringLiteral("out of paper"), {}},
            form ? Child<QLineEdit>(form, QStringLiteral("Text8")) : nullptr, &stampShownAtPrint);
    });
    // Both ways leave the screen and its print button here, so the checks below serve all the
    // rows.
    QWidget* screen = nullptr;
    QPushButton* printButton = nullptr;
    if (screenPrint) {
        calcform* form = go();
        QVERIFY(form);
        screen = form;
        printButton = Button(form, "Command3");
    } else {
        helpform* form = help();
        QVERIFY(form);
        screen = form;
        printButton = Button(form, "Command3");
    }

    MessageAnswerer answerer(QStringLiteral("OK"));
    click(printButton);

    // A refused print is not tried again with a second printer.
    QCOMPARE(printersMade_, 1);
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(answerer.parentVisible, QList<bool>{true});
    for (const QString& words : expected)
        QVERIFY2(answerer.texts.front().contains(words),
                 qPrintable(Missing(words, answerer.texts.front())));
    QVERIFY(screen->isVisible());
    if (screenPrint) {
        // The stamp was visible at the one hand-over to the printer, and it must be hidden again
        // although the print failed.
        QCOMPARE(stampShownAtPrint, 1);
        QVERIFY(
            !Child<QLineEdit>(screens_->calculationScreen(), QStringLiteral("Text8"))->isVisible());
    }
}

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
