/*
 * Words what the operator is told about the data folder and puts it in message boxes. The Text
 * functions build a message from the FolderLock, LoadOutcome, SaveFailure or tank indexes they are
 * given, and the Show functions put that text in a box, so the wording can be had without a
 * window. TankList, Remedy and Choices supply fragments for these messages. Nothing here saves,
 * moves or repairs a file: AskAfterSaveFailure returns the operator's choice, and acting on it is
 * left to the caller.
 */
#include "screens/filemessages.h"

#include "startup/programidentity.h"
#include "storage/folderlock.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace mtbe {

namespace {

// Operators count tanks from 1: "Tank 3", "Tanks 1 and 4", "Tanks 1, 2 and 4".
QString TankList(const std::vector<int>& indexes) {
    QStringList numbers;
    for (int index : indexes)
        numbers << QString::number(index + 1);
    if (numbers.size() == 1)
        return QStringLiteral("Tank %1").arg(numbers.front());
    // {0, 1, 3} has become "1", "2", "4" here: "4" is taken off, the rest join to "1, 2", and the
    // result is "Tanks 1, 2 and 4". An empty list has no last entry to take, so callers must pass
    // at least one index.
    const QString last = numbers.takeLast();
    return QStringLiteral("Tanks %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

// What lets a save through, by what the reason tells of.
QString Remedy(FailureKind kind) {
    // Without a default label a compiler can warn about a new FailureKind that has no remedy. The
    // results are fragments with no capital and no full stop: Choices sets them in brackets,
    // NoLockFileText makes a sentence of them.
    switch (kind) {
    case FailureKind::NoSpace:
        return QStringLiteral("free disk space on the drive that holds the file");
    case FailureKind::NotWritable:
        return QStringLiteral("make the file and its folder writable: remove the file's read-only "
                              "mark, or ask whoever looks after this PC or the shared drive to "
                              "let you change them");
    case FailureKind::InUse:
        return QStringLiteral("close the program that holds the file open (a spreadsheet "
                              "showing log.dat, say)");
    case FailureKind::DriveMissing:
        return QStringLiteral("connect the drive or network share that holds the folder, and "
                              "check that the folder is still there");
    case FailureKind::Other:
        break;
    }
    return QStringLiteral("fix the cause, for example by freeing disk space");
}

// What each choice after a failed save leaves, told as it is: a failure that could not be
// undone changes what staying, exiting or trying again means.
QString Choices(const SaveFailure& failure) {
    QString text =
        QStringLiteral("Try Again: save once more (first: %1)").arg(Remedy(failure.kind));
    // Ends the sentence begun above. With the records of the failed save still in the log, a
    // second save adds them again, hence the warning of doubles.
    text += failure.logIntact ? QStringLiteral(".\n")
                              : QStringLiteral("; the delivery log will then hold some records of "
                                               "this run twice.\n");
    // Must agree with the condition for the button in AskAfterSaveFailure, or the text explains a
    // choice that is not offered.
    if (failure.keptCopyImpossible)
        text += QStringLiteral("Save Without Keeping It: save the tanks and the delivery log now; "
                               "the damaged previous.txt is replaced and what it held is lost.\n");
    // One file left changed is enough to make "nothing is saved yet" untrue, so both flags must
    // hold.
    const bool undone = failure.carryOverIntact && failure.logIntact;
    text += undone ? QStringLiteral("Stay in the Program: go back to the calculation screen; "
                                    "nothing is saved yet.\n")
                   : QStringLiteral("Stay in the Program: go back to the calculation screen; "
                                    "the save is not complete.\n");
    text += QStringLiteral("Exit Without Saving: end the program now. The names and results "
                           "calculated in this run are lost; ");
    // The two flags are told separately from here on, since either file can be restored without
    // the other. The pieces form one sentence: this one ends in a comma, and the piece on the log
    // starts with "and".
    text += failure.carryOverIntact
                ? QStringLiteral("the next start shows the tanks as the last complete exit saved "
                                 "them, ")
                : QStringLiteral("previous.txt could not be put back as it was, so the next start "
                                 "may find it damaged, ");
    text += failure.logIntact ? QStringLiteral("and the delivery log gets no records for this run.")
                              : QStringLiteral("and the delivery log keeps the records of this "
                                               "run that could not be taken out again.");
    return text;
}

} // namespace

QString AlreadyRunningText(const FolderLock& lock) {
    const QString file = QDir::toNativeSeparators(lock.shownFile());
    const std::optional<LockHolder> holder = lock.holder();
    // Three cases: a holder on another PC, a holder on this one, and no holder known. Only the
    // first can advise waiting or closing the calculator elsewhere; the other two share the text
    // about a window that did not come forward.
    if (holder && !holder->thisPc)
        return QStringLiteral("The MTBE calculator on PC %1 is using this data folder: it holds "
                              "the lock file %2.\n\n"
                              "Close the calculator on PC %1, or wait: a lock that PC %1 no "
                              "longer renews is taken over after five minutes. This one ends "
                              "now and has read and changed no file.")
            .arg(holder->host, file);
    // Without a lock file, the calculator that runs holds previous.txt.
    const QString who =
        holder ? QStringLiteral("process %1 on this PC, %2, which holds its lock file %3")
                     .arg(QString::number(holder->pid), holder->host, file)
               : QStringLiteral("it holds previous.txt, as the folder takes no lock file %1")
                     .arg(file);
    // The brackets take the whole of who, for instance "process 412 on this PC, OFFICE, which
    // holds its lock file ...", so its wording must read on inside them.
    return QStringLiteral("The MTBE calculator is already running in this folder (%1), but its "
                          "window did not come to the front.\n\n"
                          "Look for that calculator's window, on the taskbar or minimized, and "
                          "go on there: a second one would overwrite what the first one saves. "
                          "If there is no such window, it has stopped responding: end it (in "
                          "the Task Manager on Windows, with kill on Linux) and start again. "
                          "A lock that nothing renews any more is taken over five minutes after "
                          "its last renewal. This one ends now and has read and changed no file.")
        .arg(who);
}

QString UnsoundLockText(const FolderLock& lock) {
    // Call only when lock.unsound() has something to report: the result is dereferenced unchecked.
    // The binding holds a copy, so both parts outlive the call that returned them.
    const auto [name, what] = *lock.unsound();
    // The offending entry is looked up beside the lock file, as its name may differ from the lock
    // file's: with shownFile() "/data/a" and the name "b", the operator is told to remove
    // "/data/b".
    const QString file = QDir::toNativeSeparators(QFileInfo(lock.shownFile()).dir().filePath(name));
    return QStringLiteral("The calculator cannot use its lock file %1: %2.\n\n"
                          "Remove it (the calculator keeps nothing there that it needs), then "
                          "start the calculator again. This one ends now and has read and "
                          "changed no file.")
        .arg(file, what);
}

void ShowUnsoundLock(const FolderLock& lock) {
    // No screen is there to lend its title, so it comes from CalculatorProgram. It is read as
    // Latin-1, and characters outside that set would show wrongly.
    QMessageBox::warning(nullptr, QLatin1String(CalculatorProgram.title), UnsoundLockText(lock));
}

QString NoLockFileText(const FolderLock& lock) {
    // Call only when lock.noLockFile() has a value; it is dereferenced unchecked.
    const NoLockFile why = *lock.noLockFile();
    QString remedy = Remedy(why.kind);
    // Remedy returns text for every kind, so there is a first letter to raise; the fragment opens
    // the last sentence, as in "Free disk space on ..., then start the calculator again."
    remedy[0] = remedy[0].toUpper();
    // A missing lock file need not mean that a second calculator can get in: previous.txt may be
    // locked in its place. The operator must know which holds, because in one case saved work can
    // be overwritten.
    const QString secondOne =
        why.excludedAllTheSame
            ? QStringLiteral("a second calculator on this folder is kept out by a lock on "
                             "previous.txt")
            : QStringLiteral("nothing keeps a second calculator off this folder: its exit would "
                             "overwrite what this one saves");
    return QStringLiteral("The calculator cannot write to its data folder: its lock file %1 "
                          "could not be made.\n\nReason: %2\n\n"
                          "It runs all the same, but \"Exit Program\" can save the tanks only "
                          "where previous.txt and log.dat themselves may be written, and %3. "
                          "%4, then start the calculator again.")
        .arg(QDir::toNativeSeparators(lock.shownFile()), why.reason, secondOne, remedy);
}

void ShowNoLockFile(QWidget* parent, const FolderLock& lock) {
    QMessageBox::warning(parent, parent->windowTitle(), NoLockFileText(lock));
}

QString TakenOverText(const FolderLock& lock) {
    // Call only after a takeover: takenOver() is dereferenced unchecked.
    const LockHolder former = *lock.takenOver();
    // The renewal time is converted to this PC's time zone and written in its default locale, so
    // that it can be compared with the clock on the wall.
    return QStringLiteral("The calculator on PC %1 last renewed its lock on this data folder "
                          "(%2) at %3, so it has stopped: this calculator has taken the folder "
                          "over.")
        .arg(former.host, QDir::toNativeSeparators(lock.shownFile()),
             QLocale().toString(former.renewedAt.toLocalTime(), QLocale::ShortFormat));
}

void ShowTakenOver(QWidget* parent, const FolderLock& lock) {
    QMessageBox::information(parent, parent->windowTitle(), TakenOverText(lock));
}

void ShowAlreadyRunning(const FolderLock& lock) {
    QMessageBox::warning(nullptr, QLatin1String(CalculatorProgram.title), AlreadyRunningText(lock));
}

QString LoadProblemText(const LoadOutcome& outcome) {
    QString text =
        QStringLiteral("The file of the last run's tanks could not be read completely.\n\n"
                       "File: %1\nReason: %2\n\n")
            .arg(QDir::toNativeSeparators(outcome.file), outcome.reason);
    // Also guards TankList, which cannot take an empty list.
    if (outcome.blankTanks.empty()) {
        text += QStringLiteral("All four tanks kept the names and percentages it holds.");
    } else {
        // The verb follows the count: "Tank 3 starts blank", but "Tanks 1 and 4 start blank".
        text += QStringLiteral("%1 %2 blank: enter the name on Line 1, and on Line 5 enter 15 "
                               "unless a laboratory analysis gives the tank's MTBE content.")
                    .arg(TankList(outcome.blankTanks), outcome.blankTanks.size() == 1
                                                           ? QStringLiteral("starts")
                                                           : QStringLiteral("start"));
    }
    // An empty keptAs means there is no name to keep the file under, so the operator has to move
    // it before the exit. Otherwise the name is given, so that the old file can be found
    // afterwards.
    if (outcome.keptAs.isEmpty()) {
        text += QStringLiteral("\n\nThe calculator never writes to such a file: move it out of "
                               "the folder before \"Exit Program\", or the tanks cannot be "
                               "saved.");
    } else {
        text += QStringLiteral("\n\nAt \"Exit Program\" the file is kept as it is now under the "
                               "name %1 before the tanks are saved.")
                    .arg(outcome.keptAs);
    }
    return text;
}

void ShowLoadProblem(QWidget* parent, const LoadOutcome& outcome) {
    QMessageBox::warning(parent, parent->windowTitle(), LoadProblemText(outcome));
}

QString NameTooLongText(const std::vector<int>& tanks) {
    // Two whole texts instead of one with swapped words, since noun, verb and pronoun all change
    // with the count. The list must not be empty, as TankList needs an entry.
    const QString text =
        tanks.size() == 1
            ? QStringLiteral("The name on Line 1 of %1 is longer than %L2 characters, more than "
                             "the file of the last run's tanks can carry, so it was not stored: "
                             "the tank keeps the name it had, and its results are calculated."
                             "\n\nShorten the name and press \"Calculate\" again.")
            : QStringLiteral("The names on Line 1 of %1 are longer than %L2 characters, more "
                             "than the file of the last run's tanks can carry, so they were not "
                             "stored: each tank keeps the name it had, and the results are "
                             "calculated.\n\nShorten the names and press \"Calculate\" again.");
    // The first arg fills %1, the lowest marker, and the second fills %L2, where the L writes the
    // number with the locale's digit grouping. The order of the calls must follow the markers.
    return text.arg(TankList(tanks)).arg(MaxTankNameLength);
}

void ShowNameTooLong(QWidget* parent, const std::vector<int>& tanks) {
    QMessageBox::warning(parent, parent->windowTitle(), NameTooLongText(tanks));
}

QString SaveFailureText(const SaveFailure& failure) {
    return QStringLiteral("The tanks could not be saved, so the program has not ended.\n\n"
                          "File: %1\nReason: %2\n\n")
               .arg(QDir::toNativeSeparators(failure.file), failure.reason) +
           Choices(failure);
}

QString NotSavedAtSessionEndText(const SaveFailure& failure) {
    // The same test as in Choices. With nobody to choose, the text offers no choices and reports
    // just the state of the two files.
    const bool undone = failure.carryOverIntact && failure.logIntact;
    return QStringLiteral("The tanks could not be saved as the program was ended: %1: %2. %3\n")
        .arg(QDir::toNativeSeparators(failure.file), failure.reason,
             undone ? QStringLiteral("previous.txt and log.dat are as the last complete exit "
                                     "left them.")
                    : QStringLiteral("They could not both be put back as they were: "
                                     "previous.txt may hold part of this save, or log.dat some "
                                     "of its records."));
}

AfterSaveFailure AskAfterSaveFailure(QWidget* parent, const SaveFailure& failure) {
    QMessageBox box(QMessageBox::Warning, parent->windowTitle(), SaveFailureText(failure),
                    QMessageBox::NoButton, parent);
    QPushButton* tryAgain = box.addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
    // Stays null when the choice is not offered; the comparison after exec() has to allow for
    // that.
    QPushButton* withoutKeeping =
        failure.keptCopyImpossible
            ? box.addButton(QStringLiteral("Save Without Keeping It"), QMessageBox::AcceptRole)
            : nullptr;
    QPushButton* stay =
        box.addButton(QStringLiteral("Stay in the Program"), QMessageBox::RejectRole);
    QPushButton* exitWithoutSaving =
        box.addButton(QStringLiteral("Exit Without Saving"), QMessageBox::DestructiveRole);
    box.setDefaultButton(tryAgain);
    // Escape and the window's close button count as staying, so dismissing the box neither ends
    // the program nor gives up a file.
    box.setEscapeButton(stay);
    box.exec();
    // The buttons are told apart by pointer: two of them share AcceptRole, so the role could not
    // say which was pressed.
    if (box.clickedButton() == exitWithoutSaving)
        return AfterSaveFailure::ExitWithoutSaving;
    if (box.clickedButton() == tryAgain)
        return AfterSaveFailure::TryAgain;
    // The null check matters: if no button was recorded, clickedButton() is null too, and would
    // equal a button that was not offered.
    if (withoutKeeping && box.clickedButton() == withoutKeeping)
        return AfterSaveFailure::SaveWithoutKeeping;
    return AfterSaveFailure::StayInProgram;
}

} // namespace mtbe
