/*
 * Starts the two built programs as separate processes, without a display, and checks what they
 * print and how they exit. Answers such as help and version must come on standard output with
 * status 0, mistakes as a single line on standard error with status 2. The second test passes
 * options meant for Qt and waits for Qt's own complaint as proof that they got there. Both tests
 * take their environment from WithoutDisplay, and the small text helpers build the expected lines
 * from the command's name.
 */
#include "startup/programidentity.h"
#include "tests/support/programrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace mtbe::test;

namespace {

const QString Calculator = QStringLiteral(MTBE_CALCULATOR_PROGRAM);
const QString History = QStringLiteral(MTBE_HISTORY_PROGRAM);

QString Version(const char* command) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(command),
                                       QString::fromLatin1(mtbe::ProgramVersion));
}

// Both %1 take the command, as in "mtbe-history: unknown option -x (mtbe-history --help lists what
// it takes)". Passing the two arguments in one call keeps a percent sign in what from being taken
// for a placeholder.
QString Mistake(const char* command, const QString& what) {
    return QStringLiteral("%1: %2 (%1 --help lists what it takes)")
        .arg(QString::fromLatin1(command), what);
}

// The real program with no display at all: what it answers must not need one.
ProgramPlace WithoutDisplay() {
    // QT_QPA_PLATFORM goes too: a test machine that sets it to offscreen would let a program start
    // its GUI without a display and hide the very dependency looked for.
    ProgramPlace place;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        place.environment.remove(QString::fromLatin1(name));
    return place;
}

// Without its line end, LF on every system: a CR would be left at the end of the line.
QString FirstLine(const QByteArray& text) {
    return QString::fromUtf8(text.left(text.indexOf('\n')));
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void qtOptionsReachQt_data();
    void qtOptionsReachQt();
};

void CommandLineTest::answersWithoutDisplay_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Adds one row for each program. The expected output comes as functions of the command's name,
    // because the usage, version and error lines contain it.
    const auto both = [](const char* name, const QStringList& arguments, int status, auto&& out,
                         auto&& err) {
        for (const auto& [program, command] :
             {std::pair{Calculator, "mtbe-calculator"}, std::pair{History, "mtbe-history"}})
            QTest::addRow("%s: %s", command, name)
                << program << arguments << status << QString(out(command)) << QString(err(command));
    };
    // For the stream that must stay silent.
    const auto none = [](const char*) { return QString(); };
    const auto usage = [](const char* command) {
        return QStringLiteral("Usage: %1 [options]%2")
            .arg(QString::fromLatin1(command), QString::fromLatin1(command) == u"mtbe-history"
                                                   ? QStringLiteral(" [FILE]")
                                                   : QString());
    };
    both("long help", {"--help"}, 0, usage, none);
    both("short help", {"-h"}, 0, usage, none);
    both("Windows' help switch", {"/?"}, 0, usage, none);
    // The help switch wins over the argument before it, even for mtbe-calculator, which refuses
    // arguments otherwise.
    both("Windows' help switch after an argument", {"log.dat", "/?"}, 0, usage, none);
    both("long version", {"--version"}, 0, Version, none);
    both("short version", {"-v"}, 0, Version, none);
    both("unknown long option", {"--frobnicate"}, 2, none,
         [](const char* command) { return Mistake(command, "unknown option --frobnicate"); });
    both("unknown short option", {"-x"}, 2, none,
         [](const char* command) { return Mistake(command, "unknown option -x"); });
    // The value "offscreen" belongs to the option before it and must not be reported as an
    // unexpected argument.
    both("a Qt option before the version", {"-platform", "offscreen", "--version"}, 0, Version,
         none);
    both("a Qt option with its value attached", {"-style=fusion", "--help"}, 0, usage, none);
    // Not a row for both, since mtbe-history accepts a FILE.
    QTest::newRow("mtbe-calculator: an argument")
        << Calculator << QStringList{"previous.txt"} << 2 << QString()
        << Mistake("mtbe-calculator", "unexpected argument previous.txt");
    QTest::newRow("mtbe-history: --csv without a file")
        << History << QStringList{"--csv"} << 2 << QString()
        << Mistake("mtbe-history", "missing value after '--csv'");
}

void CommandLineTest::answersWithoutDisplay() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const ProgramRun run = RunProgram(program, arguments, WithoutDisplay());
    QVERIFY2(run.finished, run.errors);
    QCOMPARE(run.exitCode, status);
    // Only the first line is compared, so the list of options below the usage line can grow
    // without touching the rows.
    QCOMPARE(FirstLine(run.output), out);
    QCOMPARE(FirstLine(run.errors), err);
    QCOMPARE(run.errors.count('\n'), err.isEmpty() ? 0 : 1); // a mistake is told in one line
}

void CommandLineTest::qtOptionsReachQt_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("told");

    for (const QString& program : {Calculator, History}) {
        const QString name = QFileInfo(program).fileName();
        QTest::addRow("%s: a platform Qt does not have", qPrintable(name))
            << program << QStringList{"-platform", "nosuch"}
            << QByteArray("Could not find the Qt platform plugin \"nosuch\"");
        // The offscreen platform lets Qt start without a display, so that it gets as far as
        // looking for the style.
        QTest::addRow("%s: a style Qt does not have", qPrintable(name))
            << program << QStringList{"-platform", "offscreen", "-style", "nosuch"}
            << QByteArray("invalid style override 'nosuch'");
    }
}

// Qt, not the program's own parser, acts on its options: its own messages show that.
void CommandLineTest::qtOptionsReachQt() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, told);

    // A window that Qt does start stays until it is closed: the test ends it once Qt spoke.
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay().environment);
    process.start(program, arguments);
    QVERIFY(process.waitForStarted());
    // Each read empties the process's buffer and the message may arrive in pieces, so the pieces
    // are collected. The macro evaluates its expression again on each try, which makes the
    // appending work.
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains(told), 30000);
    process.kill();
    // Lets the killed process end before the QProcess object is destroyed.
    process.waitForFinished();
}

// The test itself gets only a QCoreApplication, so it too runs where there is no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
