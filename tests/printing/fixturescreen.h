#pragma once
// A small stand-in for the calculation screen: a few filled boxes and the hidden time stamp
// box Text8 at its place at the bottom left, in its font, in a window larger than the form,
// as a maximized one is.

#include <QWidget>

#include <array>

class QLineEdit;

class FixtureScreen : public QWidget {
  public:
    FixtureScreen();

    QLineEdit* Text8;
    std::array<QLineEdit*, 4> entries;
    // What is printed: 9420 twips wide, down to the foot of the time stamp box.
    const QRect form{0, 0, 628, 453};
};
