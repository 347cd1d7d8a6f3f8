/*
 * Runs the calculator from its command line to the end of its event loop. The command line is
 * answered and the folder dealt with before QApplication is constructed, so both can end the
 * program without a window. After that come the fonts, the screens and the session-end hook, in
 * that order, and exec() gives the exit code.
 */
#include "screens/filemessages.h"
#include "screens/fontsubstitution.h"
#include "screens/screenmoves.h"
#include "startup/commandline.h"
#include "startup/console.h"
#include "startup/defaultface.h"
#include "startup/identifyprogram.h"
#include "startup/runningprogram.h"
#include "startup/sessionend.h"
#include "startup/startfolder.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    mtbe::RegisterRunningProgram(mtbe::CalculatorProgram);
    // The calculator's files stay in the folder it starts in: it takes no argument of its own.
    mtbe::CommandLine commandLine(
        mtbe::CalculatorProgram,
        QStringLiteral("Works out, for up to four gasoline storage tanks, the MTBE content after\n"
                       "a delivery and whether the pump needs the MTBE label. Keeps previous.txt\n"
                       "and log.dat in the working directory."));
    const auto outcome = commandLine.parse(mtbe::ArgumentsOf(argc, argv));
    if (outcome != mtbe::CommandLine::Outcome::Run)
        return mtbe::Answer(mtbe::CalculatorProgram, commandLine.message(),
                            outcome == mtbe::CommandLine::Outcome::Error);
    // An empty result means success; otherwise it holds the text to tell.
    if (const auto failure = mtbe::LeaveProgramFolder()) {
        mtbe::TellBeforeWindow(mtbe::CalculatorProgram, *failure + u'\n', true);
        return 1;
    }

    QApplication application(argc, argv);
    mtbe::IdentifyProgram(mtbe::CalculatorProgram);
    mtbe::InstallFontSubstitutions();
    mtbe::UseProportionalDefaultFace();
    // Declared after application, so it is destroyed first, while Qt is still up. The session-end
    // callback holds a reference to it, which stays valid throughout exec().
    mtbe::ScreenMoves screens(mtbe::DataFolder::current());
    // Only Running goes on to the event loop.
    switch (screens.start()) {
    case mtbe::ScreenMoves::Start::Running:
        break;
    case mtbe::ScreenMoves::Start::FirstCameForward:
        return 0;
    case mtbe::ScreenMoves::Start::Refused:
        return 1;
    }
    // A save that fails with nobody to ask leaves both files as they were and ends all the same.
    mtbe::WatchSessionEnd(application, [&screens](const std::function<bool()>& mayAskOperator) {
        if (const auto failure = screens.endSession(mayAskOperator)) {
            mtbe::WriteMessage(mtbe::NotSavedAtSessionEndText(*failure), true);
            QApplication::exit(1);
        }
    });
    return application.exec();
}
