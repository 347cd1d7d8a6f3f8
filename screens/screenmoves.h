#pragma once
// The three screens and the moves among them: splash -> calcform ("Go") or helpform
// ("Help"), calcform <-> helpform ("Help", "Continue"). A move hides the current screen,
// then shows the next; no screen is ever closed, and calcform is created and loaded on its
// first show, whichever move shows it.

#include "printing/defaultprinter.h"
#include "printing/printer.h"
#include "storage/datafolder.h"
#include "storage/folderlock.h"
#include "storage/tankfiles.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace mtbe {

class calcform;
class helpform;
class splash;

class ScreenMoves {
  public:
    // folder: where the screens find their files (the data files and the instructions file);
    // endProgram: what "Exit Program" runs once the tanks are saved (the shipped program quits
    // the application); printers: where "Print" and "Print Instructions" print.
    explicit ScreenMoves(DataFolder folder, std::function<void()> endProgram = quitApplication,
                         PrinterFactory printers = MakeDefaultPrinter);
    ~ScreenMoves();

    // The program's start: takes the data folder's lock and shows splash and nothing else.
    // False when another calculator holds the folder: the operator is told, nothing is read
    // or written, and the program should end.
    bool start();

    // The desktop session ends or the program is told to end: as calcform::endSession, and
    // with no calculation screen yet, nothing loaded to save, it ends the program at once.
    std::optional<SaveFailure> endSession(const std::function<bool()>& mayAskOperator);

    splash* startScreen() const { return splash_.get(); }
    calcform* calculationScreen() const { return calcform_.get(); } // null before its first show
    helpform* helpScreen() const { return helpform_.get(); }        // null before its first show

  private:
    static void quitApplication();

    void leave(QWidget* from);
    void moveToCalculation(QWidget* from);
    void moveToHelp(QWidget* from);

    DataFolder folder_;
    FolderLock lock_;
    std::function<void()> endProgram_;
    PrinterFactory printers_;
    std::unique_ptr<splash> splash_;
    std::unique_ptr<calcform> calcform_;
    std::unique_ptr<helpform> helpform_;
};

} // namespace mtbe
