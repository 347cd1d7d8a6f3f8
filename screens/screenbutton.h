#pragma once

#include <QFont>
#include <QPushButton>

class QWidget;

namespace mtbe {

// A command button whose caption is never clipped. A style clips a caption to the room it
// leaves inside the button's frame: Windows' theme leaves 10 of the calculation screen's 18
// pixels, less than the font's line, which cut the descenders of "Help" and "Exit Program"
// although the button has room for them. The caption is drawn centred in that room, unclipped.
class ScreenButton : public QPushButton {
    Q_OBJECT

  public:
    ScreenButton(const QString& caption, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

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
