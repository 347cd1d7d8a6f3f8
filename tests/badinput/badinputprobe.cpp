// One program run against a data folder laid out by tst_badinput, as the operator would meet
// it: "calculator" presses Go and Exit Program, "instructions" presses Help and Print
// Instructions, "history" opens the delivery history's window on a log file. Every message
// box is answered ("OK", "Exit Without Saving") and its text printed as a line "box: TEXT",
// line breaks as \n; then what the run left: "printed N lines", "history: SUMMARY", "ended".
// Usage: badinput_probe calculator|instructions FOLDER, badinput_probe history FILE

#include "history/historywindow.h"
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "screens/screenmoves.h"
#include "screens/splash.h"
#include "tests/support/countingprinter.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/screentest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>

using namespace mtbe;
using namespace mtbe::test;

namespace {

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

// Answers every message box with `answer` and prints it as it comes.
class Answering {
  public:
    explicit Answering(const QString& answer)
        : answerer_(answer, [this] {
              QString text = answerer_.texts.back();
              Out() << "box: " << text.replace(u'\n', QStringLiteral("\\n")) << Qt::endl;
          }) {}

  private:
    MessageAnswerer answerer_;
};

// Lets queued work (the load's message after the first show) run.
void Settle() {
    QTest::qWait(100);
}

int RunCalculator(bool printInstructions) {
    Printed printed;
    ScreenMoves screens(
        DataFolder::current(), [] { Out() << "ended" << Qt::endl; },
        [&printed] { return std::make_unique<CountingPrinter>(&printed); });
    {
        Answering answering(QStringLiteral("OK"));
        if (screens.start() != ScreenMoves::Start::Running)
            return 1;
        if (printInstructions) {
            Button(screens.startScreen(), "Command1")->click(); // "Help"
            Button(screens.helpScreen(), "Command3")->click();  // "Print Instructions"
            Settle();
            Out() << "printed " << printed.lines << " lines" << Qt::endl;
            return 0;
        }
        Button(screens.startScreen(), "Command2")->click(); // "Go"
        Settle();
    }
    Answering answering(QStringLiteral("Exit Without Saving"));
    Button(screens.calculationScreen(), "Command2")->click(); // "Exit Program"
    Settle();
    return 0;
}

int RunHistory(const QString& file) {
    Answering answering(QStringLiteral("OK"));
    HistoryWindow window(file);
    window.show();
    Settle();
    Out() << "history: " << window.findChild<QLabel*>(QStringLiteral("summary"))->text()
          << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: badinput_probe calculator|instructions|history PLACE\n";
        return 2;
    }
    const QString role = arguments[1];
    if (role == QLatin1String("history"))
        return RunHistory(arguments[2]);
    if (!QDir::setCurrent(arguments[2]))
        return 2;
    return RunCalculator(role == QLatin1String("instructions"));
}
