#pragma once
// "Print" on the calculation screen: the time stamp box shows the date and time only while
// the window image goes to the printer, and is hidden again whatever the printer answers.

#include "printing/printfailure.h"

#include <optional>

class QDateTime;
class QLineEdit;
class QRect;
class QWidget;

namespace mtbe {

class Printer;

// form: the area of the window that is printed, in its pixels, the time stamp box inside it;
// printedAt: the local date and time the stamp shows.
[[nodiscard]] std::optional<PrintFailure> PrintCalculationScreen(QWidget& window, const QRect& form,
                                                                 QLineEdit& timeStamp,
                                                                 Printer& printer,
                                                                 const QDateTime& printedAt);

} // namespace mtbe
