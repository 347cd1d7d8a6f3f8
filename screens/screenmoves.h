#pragma once
// The three screens and the moves among them: splash -> calcform ("Go") or helpform
// ("Help"), calcform <-> helpform ("Help", "Continue"). A move hides the current screen,
// then shows the next; no screen is ever closed, and calcform is created and loaded on its
// first show, whichever move shows it.

#include "tankfiles.h"

#include <functional>
#include <memory>

class QWidget;

namespace mtbe {

class calcform;
class helpform;
class splash;

class ScreenMoves {
  public:
    // folder: where the calculation screen finds its files; endProgram: what "Exit Program"
    // runs once the tanks are saved (the shipped program quits the application).
    explicit ScreenMoves(DataFolder folder, std::function<void()> endProgram = quitApplication);
    ~ScreenMoves();

    // The program's start: shows splash and nothing else.
    void start();

    splash* startScreen() const { return splash_.get(); }
    calcform* calculationScreen() const { return calcform_.get(); } // null before its first show
    helpform* helpScreen() const { return helpform_.get(); }        // null before its first show

  private:
    static void quitApplication();

    void moveToCalculation(QWidget* from);
    void moveToHelp(QWidget* from);

    DataFolder folder_;
    std::function<void()> endProgram_;
    std::unique_ptr<splash> splash_;
    std::unique_ptr<calcform> calcform_;
    std::unique_ptr<helpform> helpform_;
};

} // namespace mtbe
