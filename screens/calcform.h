#pragma once
// The calculation screen. Typed text -> change rule on each number box (marker on a bad
// entry) -> "Calculate" hands the four columns' texts to the core and writes back the screen
// changes it returns. The tank set meets the files at the first show (Load) and at
// "Exit Program".

#include "core/tankset.h"
#include "printing/defaultprinter.h"
#include "screens/screenwindow.h"
#include "storage/clock.h"
#include "storage/tankfiles.h"

#include <array>
#include <cstdint>
#include <functional>

class QLineEdit;
class QPushButton;

namespace mtbe {

class calcform : public ScreenWindow {
    Q_OBJECT

  public:
    // endProgram runs once the exit save is complete, or when the operator chooses to exit
    // without saving after a failure.
    calcform(DataFolder folder, std::function<void()> endProgram,
             PrinterFactory printers = MakeDefaultPrinter);

    // Fills the tank set and the Line 1 and Line 5 boxes from the carry-over file; the
    // screens call it once, before the first show. A damaged file is reported once the
    // current event is over, so the message comes after the screen shows.
    void Load();

    const tankset& tanks() const { return tankset_; }

    // The desktop session ends or the program is told to end: saves what "Exit Program" saves
    // and ends the program. After a failed save, when `mayAskOperator` says the operator can
    // still be asked (it holds the session's end back), the failure's choices follow as at
    // "Exit Program"; otherwise the files stay as they were, the program is not ended here
    // and the failure comes back.
    std::optional<SaveFailure> endSession(const std::function<bool()>& mayAskOperator);
    void setLabelRowColor(int index, std::uint32_t bgr);

  signals:
    void helpRequested(); // "Help"

  private:
    void createGrid();
    void createLabels();
    void createButtons();
    void setTabOrder();

    // The Change handler shared by the four boxes of one number row.
    void numberBoxChange(const std::array<QLineEdit*, TankCount>& row, int index);
    void labelRowChange(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // The operator's choices after a failed exit save, until a save succeeds: true when the
    // program is to end, false when they stay in it.
    bool settleSaveFailure(SaveFailure failure);
    void endProgram();

    // A name too long to show whole, loaded, typed or pasted, is shown cut short; while its
    // box still shows that, Calculate takes the whole name.
    void nameBoxChange(int index);
    QString nameInColumn(int index) const;

    // The controls by their names: Line 1 to Line 5, the three result rows, the time stamp.
    std::array<QLineEdit*, TankCount> Text0{}, Text1{}, Text2{}, Text3{}, Text4{};
    std::array<QLineEdit*, TankCount> Text5{}, Text6{}, text7{};
    QLineEdit* Text8 = nullptr;
    QPushButton* Command1 = nullptr; // "Calculate"
    QPushButton* Command2 = nullptr; // "Exit Program"
    QPushButton* Command3 = nullptr; // "Print"
    QPushButton* Command4 = nullptr; // "Help"

    tankset tankset_;
    std::array<QString, TankCount> wholeNames_;
    TankFiles files_;
    Clock clock_;
    PrinterFactory printers_;
    std::function<void()> endProgram_;
    // Set once the exit's save is done: a session's end or a second click that comes after it
    // must not append the four records again.
    bool ended_ = false;
};

} // namespace mtbe
