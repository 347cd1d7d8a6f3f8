#include "printing/screenprint.h"

#include "printing/datetimetext.h"
#include "printing/printer.h"

#include <QLineEdit>
#include <QScopeGuard>

namespace mtbe {

std::optional<PrintFailure> PrintCalculationScreen(QWidget& window, const QRect& form,
                                                   QLineEdit& timeStamp, Printer& printer,
                                                   const QDateTime& printedAt) {
    timeStamp.setText(DateTimeText(printedAt));
    // Some regional forms are longer than the box: the start, the date, stays in view.
    timeStamp.setCursorPosition(0);
    timeStamp.show();
    // Hidden again when the print is over, also when it ends early.
    const auto hideAgain = qScopeGuard([&timeStamp] { timeStamp.hide(); });
    printer.nameDocument(QStringLiteral("MTBE Calculation Form"));
    return printer.printWindowImage(window, form);
}

} // namespace mtbe
