#pragma once
// A small stand-in for the calculation screen: a few filled boxes and the hidden time stamp
// box Text8 at its place at the bottom left, in its font.

#include <QWidget>

#include <array>

class QLineEdit;

class FixtureScreen : public QWidget {
  public:
    FixtureScreen();

    QLineEdit* Text8;
    std::array<QLineEdit*, 4> entries;
};
