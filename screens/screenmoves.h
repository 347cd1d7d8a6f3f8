#pragma once
// The three screens and the moves among them: splash -> calcform ("Go") or helpform
// ("Help"), calcform <-> helpform ("Help", "Continue"). A move hides the current screen,
// then shows the next; no screen is ever closed, and calcform is created and loaded on its
// first show, whichever move shows it.

#include "printing/defaultprinter.h"
#include "printing/printer.h"
#include "screens/frontrequest.h"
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

    enum class Start {
        Running,
        // Another calculator on this PC holds the folder and came to the front: this one
        // should end without a word.
        FirstCameForward,
        // Another calculator holds the folder and could not be brought forward (on another PC,
        // say): the operator has been told, and the program should end.
        Refused,
    };
    // The program's start: takes the data folder's lock and shows splash and nothing else;
    // then a second start in the folder brings this one's screen to the front. When another
    // calculator holds the folder nothing is read or written.
    Start start();

    // The desktop session ends or the program is told to end: as calcform::endSession, and
    // with no calculation screen yet, nothing loaded to save, it ends the program at once.
    std::optional<SaveFailure> endSession(const std::function<bool()>& mayAskOperator);

    splash* startScreen() const { return splash_.get(); }
    calcform* calculationScreen() const { return calcform_.get(); } // null before its first show
    helpform* helpScreen() const { return helpform_.get(); }        // null before its first show

  private:
    static void quitApplication();

    void comeForward();
    void leave(QWidget* from);
    void moveToCalculation(QWidget* from);
    void moveToHelp(QWidget* from);

    DataFolder folder_;
    FolderLock lock_;
    FrontRequests front_;
    std::function<void()> endProgram_;
    PrinterFactory printers_;
    std::unique_ptr<splash> splash_;
    std::unique_ptr<calcform> calcform_;
    std::unique_ptr<helpform> helpform_;
};

} // namespace mtbe
