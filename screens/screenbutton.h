#pragma once

#include <QFont>

class QPushButton;
class QWidget;

namespace mtbe {

struct ButtonDesign {
    const char* objectName;
    const char* caption;
    int left, top, width, height; // twips
    const char* description;      // what a screen reader says the button does
};

// A command button at its design place, named by its caption for screen readers. None is a
// default button, so Enter and Esc press nothing.
QPushButton* MakeButton(QWidget& screen, const ButtonDesign& design, const QFont& face);

// The face of a button that sets no font of its own: the stand-in for Windows' default dialog
// face, so "Print Instructions" fits its box (the desktop's default sans face is wider).
QFont SystemButtonFace();

} // namespace mtbe
