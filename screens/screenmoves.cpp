#include "screens/screenmoves.h"

#include "printing/instructionsprint.h"
#include "screens/calcform.h"
#include "screens/filemessages.h"
#include "screens/helpform.h"
#include "screens/splash.h"

#include <QApplication>
#include <QTimer>

namespace mtbe {

ScreenMoves::ScreenMoves(DataFolder folder, std::function<void()> endProgram,
                         PrinterFactory printers)
    : folder_(std::move(folder)), lock_(folder_), front_(folder_),
      endProgram_(std::move(endProgram)), printers_(std::move(printers)),
      splash_(std::make_unique<splash>()) {
    QObject::connect(splash_.get(), &splash::goRequested, splash_.get(),
                     [this] { moveToCalculation(splash_.get()); });
    QObject::connect(splash_.get(), &splash::helpRequested, splash_.get(),
                     [this] { moveToHelp(splash_.get()); });
}

// Defined here because unique_ptr can delete the screens only where their classes are complete.
ScreenMoves::~ScreenMoves() = default;

ScreenMoves::Start ScreenMoves::start() {
    const FolderLock::Result locked = lock_.lock();
    if (locked == FolderLock::Result::Unsound) {
        ShowUnsoundLock(lock_);
        return Start::Refused;
    }
    if (locked == FolderLock::Result::HeldElsewhere) {
        const std::optional<LockHolder> holder = lock_.holder();
        // Another PC's calculator cannot be reached; one known by no lock file may be here.
        if ((!holder || holder->thisPc) && front_.askToComeForward(holder->pid))
            return Start::FirstCameForward;
        ShowAlreadyRunning(lock_);
        return Start::Refused;
    }
    front_.listen([this] { comeForward(); });
    splash_->showScreen();
    // Told over the start screen, before the operator types.
    if (lock_.noLockFile())
        QTimer::singleShot(0, splash_.get(), [this] { ShowNoLockFile(splash_.get(), lock_); });
    if (lock_.takenOver())
        QTimer::singleShot(0, splash_.get(), [this] { ShowTakenOver(splash_.get(), lock_); });
    return Start::Running;
}

// The screen showing now, and over it a message box that waits for an answer.
void ScreenMoves::comeForward() {
    for (ScreenWindow* screen :
         std::initializer_list<ScreenWindow*>{splash_.get(), calcform_.get(), helpform_.get()}) {
        if (screen && screen->isVisible()) {
            screen->showScreen();
            screen->raise();
        }
    }
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise();
        box->activateWindow();
    }
}

std::optional<SaveFailure> ScreenMoves::endSession(const std::function<bool()>& mayAskOperator) {
    if (!calcform_) {
        endProgram_();
        return std::nullopt;
    }
    return calcform_->endSession(mayAskOperator);
}

// exit(), not quit(): Qt 6's quit() first asks every window to close, and the screens
// refuse that.
void ScreenMoves::quitApplication() {
    QApplication::exit(0);
}

// No move leads back to the start screen, so once left it needs no window any more.
void ScreenMoves::leave(QWidget* from) {
    from->hide();
    if (from == splash_.get())
        splash_->releaseWindow();
}

void ScreenMoves::moveToCalculation(QWidget* from) {
    leave(from);
    if (!calcform_) {
        calcform_ = std::make_unique<calcform>(folder_, endProgram_, printers_);
        QObject::connect(calcform_.get(), &calcform::helpRequested, calcform_.get(),
                         [this] { moveToHelp(calcform_.get()); });
        calcform_->Load();
    }
    calcform_->showScreen();
}

void ScreenMoves::moveToHelp(QWidget* from) {
    leave(from);
    if (!helpform_) {
        helpform_ = std::make_unique<helpform>(folder_.file(InstructionsPath()), printers_);
        QObject::connect(helpform_.get(), &helpform::continueRequested, helpform_.get(),
                         [this] { moveToCalculation(helpform_.get()); });
    }
    helpform_->showScreen();
}

} // namespace mtbe
