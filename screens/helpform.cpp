/*
 * Builds the help screen and runs its two buttons. Continue is passed on as the signal
 * continueRequested, so whoever owns the form opens the next screen. Print Instructions runs
 * within the click handler: a printer is made, PrintInstructions reports its progress to a dialog,
 * and a failure is shown once that dialog is gone.
 */
#include "screens/helpform.h"

#include "printing/failuremessage.h"
#include "printing/instructionsprint.h"
#include "screens/designunits.h"
#include "screens/instructionstext.h"
#include "screens/screenbutton.h"
#include "screens/systemcolors.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace mtbe {

namespace {

// The dialog counts in int while the print reports qint64, so progress is scaled to this range.
constexpr int ProgressSteps = 1000;

} // namespace

helpform::helpform(QString instructionsFile, PrinterFactory printers)
    : ScreenWindow(QStringLiteral("Help"), 6690, 5100),
      instructionsFile_(std::move(instructionsFile)), printers_(std::move(printers)) {
    setObjectName(QStringLiteral("helpform"));
    UseSystemColors(*this);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(600, 480, 8415, 5295));
    Text1->setFont(DesignFont(QStringLiteral("Times New Roman"), 12, FontStyle::Regular));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Otherwise Tab would type a tab into the box and the keyboard could not reach the buttons.
    Text1->setTabChangesFocus(true);
    Text1->setPlainText(InstructionsText());
    Text1->setAccessibleName(QStringLiteral("Instructions"));
    Text1->setAccessibleDescription(QStringLiteral("How to use the calculator; typing here "
                                                   "changes only what is shown."));

    Command1 = MakeButton(
        *this, {"Command1", "Continue", 2280, 6120, 1455, 255, "Opens the calculation screen."},
        SystemButtonFace());
    Command3 = MakeButton(*this,
                          {"Command3", "Print Instructions", 5880, 6120, 1455, 255,
                           "Prints the instructions file on the default printer."},
                          SystemButtonFace());
    connect(Command1, &QPushButton::clicked, this, &helpform::continueRequested);
    connect(Command3, &QPushButton::clicked, this, &helpform::Command3_Click);

    QWidget::setTabOrder(Text1, Command1);
    QWidget::setTabOrder(Command1, Command3);
    Text1->setFocus();
}

// The file is printed, never the box: what the operator typed there stays on the screen. A
// print that takes more than a second shows how far it is, with Cancel.
void helpform::Command3_Click() {
    // Made anew for each click and released when the handler returns.
    const std::unique_ptr<Printer> printer = printers_();
    QProgressDialog progress(QStringLiteral("Printing the instructions..."),
                             QStringLiteral("Cancel"), 0, ProgressSteps, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    // Reaching the end would reset the dialog and forget a Cancel pressed on the way there.
    progress.setAutoReset(false);
    const auto failure =
        PrintInstructions(instructionsFile_, *printer, [&progress](qint64 done, qint64 total) {
            // Multiplied before dividing, or the quotient would be 0 until the end: 512 of 2048
            // gives 250. A total of 0 is not divided by. In a modal dialog setValue also processes
            // events, which lets a click on Cancel arrive.
            progress.setValue(total > 0 ? static_cast<int>(done * ProgressSteps / total) : 0);
            return !progress.wasCanceled();
        });
    // Hides the dialog before a warning opens; with auto-reset off, reaching the last step does
    // not.
    progress.reset();
    if (failure)
        QMessageBox::warning(this, windowTitle(),
                             FailureMessage(PrintedDocument::Instructions, *failure));
}

} // namespace mtbe
