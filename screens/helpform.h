#pragma once

#include "screenwindow.h"

class QPlainTextEdit;
class QPushButton;

namespace mtbe {

// The help screen: the instructions in a scrolling box, "Continue" to the calculation
// screen and "Print Instructions". The box can be typed into; nothing reads it.
class helpform : public ScreenWindow {
  public:
    helpform();

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // "Continue"
    QPushButton* Command3 = nullptr; // "Print Instructions"
};

} // namespace mtbe
