#pragma once
// Everything the operator is told about the data folder: a second calculator on the same
// folder at the start, a folder that takes no lock file, a lock of another PC taken over, a damaged
// carry-over file at the first show of the calculation screen, and a failed save at "Exit Program".
// The boxes with a parent stand over that screen and bear its title.

#include "storage/tankfiles.h"

#include <QString>

class QWidget;

namespace mtbe {

class FolderLock;

QString AlreadyRunningText(const FolderLock& lock);
void ShowAlreadyRunning(const FolderLock& lock);
// Something that is no lock file has the lock's name: told at the start, which ends.
QString UnsoundLockText(const FolderLock& lock);
void ShowUnsoundLock(const FolderLock& lock);
// The folder takes no lock file (read-only, full, no permission): told at the start.
QString NoLockFileText(const FolderLock& lock);
void ShowNoLockFile(QWidget* parent, const FolderLock& lock);
// The lock another PC's calculator stopped renewing was taken over at this start.
QString TakenOverText(const FolderLock& lock);
void ShowTakenOver(QWidget* parent, const FolderLock& lock);

QString LoadProblemText(const LoadOutcome& outcome);
void ShowLoadProblem(QWidget* parent, const LoadOutcome& outcome);

// At "Calculate": the names on Line 1 of these tanks (0-based) are longer than a tank keeps,
// so they were not stored.
QString NameTooLongText(const std::vector<int>& tanks);
void ShowNameTooLong(QWidget* parent, const std::vector<int>& tanks);

enum class AfterSaveFailure { TryAgain, SaveWithoutKeeping, StayInProgram, ExitWithoutSaving };

QString SaveFailureText(const SaveFailure& failure);
// For standard error: the session ended or the program was told to end, and the save failed
// with nobody there to choose.
QString NotSavedAtSessionEndText(const SaveFailure& failure);
// "Save Without Keeping It" is offered only when the failure says the damaged carry-over
// file can be kept in no way.
AfterSaveFailure AskAfterSaveFailure(QWidget* parent, const SaveFailure& failure);

} // namespace mtbe
