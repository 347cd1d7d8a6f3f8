#pragma once
// "Print" on the calculation screen: the time stamp box shows the date and time only while
// the window image goes to the printer, and is hidden again whatever the printer answers.

#include "printing/datetimetext.h"
#include "printing/printfailure.h"

#include <optional>

class QLineEdit;
class QRect;
class QWidget;

namespace mtbe {

class Printer;

// form: the area of the window that is printed, in its pixels, the time stamp box inside it.
[[nodiscard]] std::optional<PrintFailure> PrintCalculationScreen(QWidget& window, const QRect& form,
                                                                 QLineEdit& timeStamp,
                                                                 Printer& printer,
                                                                 const Clock& clock = SystemClock);

} // namespace mtbe
