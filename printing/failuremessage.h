#pragma once
// The one place where a print failure becomes the operator's message: what was not printed,
// why, and what to do before pressing the button again.

#include "printing/printfailure.h"

namespace mtbe {

enum class PrintedDocument { CalculationScreen, Instructions, DeliveryHistory };

QString FailureMessage(PrintedDocument document, const PrintFailure& failure);

} // namespace mtbe
