#include "screens/filemessages.h"

#include <QDir>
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
    const QString last = numbers.takeLast();
    return QStringLiteral("Tanks %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

} // namespace

QString LoadProblemText(const LoadOutcome& outcome) {
    QString text =
        QStringLiteral("The file of the last run's tanks could not be read completely.\n\n"
                       "File: %1\nReason: %2\n\n")
            .arg(QDir::toNativeSeparators(outcome.file), outcome.reason);
    if (outcome.blankTanks.empty()) {
        text += QStringLiteral("All four tanks kept the names and percentages it holds.");
    } else {
        text += QStringLiteral("%1 %2 blank: enter the name on Line 1, and on Line 5 enter 15 "
                               "unless a laboratory analysis gives the tank's MTBE content.")
                    .arg(TankList(outcome.blankTanks), outcome.blankTanks.size() == 1
                                                           ? QStringLiteral("starts")
                                                           : QStringLiteral("start"));
    }
    text += QStringLiteral("\n\nAt \"Exit Program\" the file is kept as it is now under the "
                           "name previous.txt.damaged before the tanks are saved.");
    return text;
}

void ShowLoadProblem(QWidget* parent, const LoadOutcome& outcome) {
    QMessageBox::warning(parent, QStringLiteral("MTBE Calculation Form"), LoadProblemText(outcome));
}

QString SaveFailureText(const SaveFailure& failure) {
    return QStringLiteral(
               "The tanks could not be saved, so the program has not ended.\n\n"
               "File: %1\nReason: %2\n\n"
               "Try Again: save once more, for example after freeing disk space.\n"
               "Stay in the Program: go back to the calculation screen; nothing is saved yet.\n"
               "Exit Without Saving: end the program now. The names and results calculated in "
               "this run are lost; the next start shows the tanks as the last complete exit "
               "saved them, and the delivery log gets no records for this run.")
        .arg(QDir::toNativeSeparators(failure.file), failure.reason);
}

AfterSaveFailure AskAfterSaveFailure(QWidget* parent, const SaveFailure& failure) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("MTBE Calculation Form"),
                    SaveFailureText(failure), QMessageBox::NoButton, parent);
    QPushButton* tryAgain = box.addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
    QPushButton* stay =
        box.addButton(QStringLiteral("Stay in the Program"), QMessageBox::RejectRole);
    QPushButton* exitWithoutSaving =
        box.addButton(QStringLiteral("Exit Without Saving"), QMessageBox::DestructiveRole);
    box.setDefaultButton(tryAgain);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == exitWithoutSaving)
        return AfterSaveFailure::ExitWithoutSaving;
    if (box.clickedButton() == tryAgain)
        return AfterSaveFailure::TryAgain;
    return AfterSaveFailure::StayInProgram;
}

} // namespace mtbe
