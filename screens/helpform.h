#pragma once

#include "printing/defaultprinter.h"
#include "printing/instructionsprint.h"
#include "screens/screenwindow.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace mtbe {

// The help screen: the instructions in a scrolling box, "Continue" to the calculation
// screen and "Print Instructions". The box can be typed into; nothing reads it.
class helpform : public ScreenWindow {
    Q_OBJECT

  public:
    // instructionsFile: the file "Print Instructions" prints; printers: where it prints.
    helpform(QString instructionsFile = InstructionsPath(),
             PrinterFactory printers = MakeDefaultPrinter);

  signals:
    void continueRequested(); // "Continue"

  private:
    void Command3_Click();

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // "Continue"
    QPushButton* Command3 = nullptr; // "Print Instructions"

    QString instructionsFile_;
    PrinterFactory printers_;
};

} // namespace mtbe
