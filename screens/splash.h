#pragma once

#include "screens/screenwindow.h"

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace mtbe {

class PictureBox;

// The start screen: title, emblem, version, and the two ways on, "Help" and "Go". Its text
// boxes can be typed into; nothing reads them.
class splash : public ScreenWindow {
    Q_OBJECT

  public:
    splash();

  signals:
    void helpRequested(); // "Help"
    void goRequested();   // "Go"

  private:
    QTextEdit* Text1 = nullptr;      // the title
    PictureBox* Picture1 = nullptr;  // the emblem
    QPushButton* Command1 = nullptr; // "Help"
    QPushButton* Command2 = nullptr; // "Go"
    QLineEdit* Text2 = nullptr;      // the version
};

} // namespace mtbe
