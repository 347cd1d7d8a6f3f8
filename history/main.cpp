#include "history/csvcommand.h"
#include "history/historyarguments.h"
#include "history/historywindow.h"
#include "printing/defaultprinter.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const mtbe::HistoryArguments parsed = mtbe::ParseHistoryArguments(arguments);

    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "mtbe-history: %s\n%s", qUtf8Printable(parsed.error),
                     qUtf8Printable(mtbe::HistoryUsage()));
        return 2;
    }
    if (parsed.mode == mtbe::HistoryArguments::Mode::Help) {
        std::fputs(qUtf8Printable(mtbe::HistoryUsage()), stdout);
        return 0;
    }
    if (parsed.mode == mtbe::HistoryArguments::Mode::Csv) {
        // No QApplication: the CSV needs no display.
        QCoreApplication app(argc, argv);
        QFile out;
        QFile err;
        out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
        err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
        return mtbe::RunCsvCommand(parsed.file, out, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mtbe-history"));
    QApplication::setApplicationDisplayName(QStringLiteral("Delivery history"));
    mtbe::DefaultPrinter printer;
    mtbe::HistoryWindow window(parsed.file.isEmpty() ? QStringLiteral("log.dat") : parsed.file,
                               printer);
    window.show();
    return app.exec();
}
