#pragma once
// Everything the operator is told about the two data files: a damaged carry-over file at
// the first show of the calculation screen, and a failed save at "Exit Program".

#include "storage/tankfiles.h"

#include <QString>

class QWidget;

namespace mtbe {

QString LoadProblemText(const LoadOutcome& outcome);
void ShowLoadProblem(QWidget* parent, const LoadOutcome& outcome);

enum class AfterSaveFailure { TryAgain, StayInProgram, ExitWithoutSaving };

QString SaveFailureText(const SaveFailure& failure);
AfterSaveFailure AskAfterSaveFailure(QWidget* parent, const SaveFailure& failure);

} // namespace mtbe
