#include "printing/screenprint.h"

#include "printing/printer.h"

#include <QLineEdit>

namespace mtbe {

namespace {

// Hides the box when the print is over, also when it ends early.
class ShownWhilePrinting {
  public:
    explicit ShownWhilePrinting(QLineEdit& box) : box_(box) { box_.show(); }
    ~ShownWhilePrinting() { box_.hide(); }
    ShownWhilePrinting(const ShownWhilePrinting&) = delete;
    ShownWhilePrinting& operator=(const ShownWhilePrinting&) = delete;

  private:
    QLineEdit& box_;
};

} // namespace

std::optional<PrintFailure> PrintCalculationScreen(QWidget& window, const QRect& form,
                                                   QLineEdit& timeStamp, Printer& printer,
                                                   const Clock& clock) {
    timeStamp.setText(DateTimeText(clock));
    // Some regional forms are longer than the box: the start, the date, stays in view.
    timeStamp.setCursorPosition(0);
    const ShownWhilePrinting shown(timeStamp);
    return printer.printWindowImage(window, form);
}

} // namespace mtbe
