#include "history/csvcommand.h"
#include "history/historyarguments.h"
#include "history/historywindow.h"
#include "startup/console.h"
#include "startup/defaultface.h"
#include "startup/identifyprogram.h"
#include "startup/runningprogram.h"
#include "startup/startfolder.h"
#include "storage/filesizelimit.h"

#include <QApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>

int main(int argc, char* argv[]) {
    mtbe::RegisterRunningProgram(mtbe::HistoryProgram);
    const mtbe::HistoryArguments parsed =
        mtbe::ParseHistoryArguments(mtbe::ArgumentsOf(argc, argv));
    switch (parsed.mode) {
    case mtbe::HistoryArguments::Mode::Help:
    case mtbe::HistoryArguments::Mode::Version:
    case mtbe::HistoryArguments::Mode::Error:
        return mtbe::Answer(mtbe::HistoryProgram, parsed.message,
                            parsed.mode == mtbe::HistoryArguments::Mode::Error);
    case mtbe::HistoryArguments::Mode::Csv: {
        mtbe::OpenStandardStreams();
        // A closed standard output must be noticed before anything opens a file, or that
        // file would take its descriptor and the CSV would go there.
        errno = 0;
        if (std::ftell(stdout) < 0 && errno == EBADF) {
            std::fprintf(stderr, "%s: standard output is closed, so the CSV has nowhere to go\n",
                         mtbe::HistoryProgram.command);
            return 1;
        }
        // Past a file-size limit, the CSV's write fails with a reason instead of ending the
        // program half-way through a line.
        mtbe::FailWritesBeyondTheSizeLimit();
        // No QApplication: the CSV needs no display.
        QCoreApplication app(argc, argv);
        QFile out;
        QFile err;
        // By descriptor, not through the C library's FILE: its buffer would take the CSV and
        // lose a failing write at exit, so a full disk would still end with status 0.
        out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
        err.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);
        return mtbe::RunCsvCommand(parsed.file, out, err, {parsed.bom});
    }
    case mtbe::HistoryArguments::Mode::Window:
        break;
    }
    // The window on the default log.dat reads the calculator's: in the data folder when
    // started in the program's own folder, as the calculator then saves there.
    if (parsed.file.isEmpty())
        if (const auto failure = mtbe::LeaveProgramFolder()) {
            mtbe::TellBeforeWindow(mtbe::HistoryProgram, *failure + u'\n', true);
            return 1;
        }

    QApplication app(argc, argv);
    mtbe::IdentifyProgram(mtbe::HistoryProgram);
    mtbe::UseProportionalDefaultFace();
    mtbe::HistoryWindow window(parsed.file.isEmpty() ? QStringLiteral("log.dat") : parsed.file);
    window.setCsvOptions({parsed.bom});
    window.show();
    return app.exec();
}
