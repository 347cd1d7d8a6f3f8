// Prints the way the two print buttons do, on the system's default printer, so the
// end-to-end script can drive a real print server. "screen" prints a filled stand-in of the
// calculation screen; "instructions" prints the fixed instructions file of the working
// directory; "cancelled" prints it too and is cancelled before it goes out, as Cancel in the
// progress dialog does. Prints "printed" (and the time stamp), "cancelled", or the operator's
// message and exits 1.

#include "printing/defaultprinter.h"
#include "printing/failuremessage.h"
#include "printing/instructionsprint.h"
#include "printing/screenprint.h"
#include "tests/printing/fixturescreen.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTextStream>

using namespace mtbe;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString what = arguments.value(1);
    QTextStream out(stdout);
    DefaultPrinter printer;

    std::optional<PrintFailure> failure;
    PrintedDocument document;
    if (what == QLatin1String("screen")) {
        document = PrintedDocument::CalculationScreen;
        FixtureScreen screen;
        screen.show();
        failure = PrintCalculationScreen(screen, screen.form, *screen.Text8, printer,
                                         QDateTime::currentDateTime());
        if (!failure)
            out << "printed\nstamp: " << screen.Text8->text() << '\n';
    } else if (what == QLatin1String("instructions") || what == QLatin1String("cancelled")) {
        document = PrintedDocument::Instructions;
        const bool cancel = what == QLatin1String("cancelled");
        failure = PrintInstructions(InstructionsPath(), printer,
                                    [cancel](qint64, qint64) { return !cancel; });
        if (!failure)
            out << (cancel ? "cancelled\n" : "printed\n");
    } else {
        out << "usage: printing_client screen|instructions|cancelled\n";
        return 2;
    }
    if (failure) {
        out << FailureMessage(document, *failure) << '\n';
        return 1;
    }
    return 0;
}
