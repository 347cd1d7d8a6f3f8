#include "history/csvcommand.h"
#include "history/historyarguments.h"
#include "history/historywindow.h"
#include "startup/console.h"
#include "startup/defaultface.h"
#include "startup/identifyprogram.h"
#include "storage/filesizelimit.h"

#include <QApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>

int main(int argc, char* argv[]) {
    const mtbe::HistoryArguments parsed =
        mtbe::ParseHistoryArguments(mtbe::ArgumentsOf(argc, argv));
    switch (parsed.mode) {
    case mtbe::HistoryArguments::Mode::Help:
    case mtbe::HistoryArguments::Mode::Version:
    case mtbe::HistoryArguments::Mode::Error:
        return mtbe::Answer(parsed.message, parsed.mode == mtbe::HistoryArguments::Mode::Error);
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

    QApplication app(argc, argv);
    mtbe::IdentifyProgram(mtbe::HistoryProgram);
    mtbe::UseProportionalDefaultFace();
    mtbe::HistoryWindow window(parsed.file.isEmpty() ? QStringLiteral("log.dat") : parsed.file);
    window.setCsvOptions({parsed.bom});
    window.show();
    return app.exec();
}
