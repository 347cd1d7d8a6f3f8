/*
 * Checks the history program's command line from two sides: ParseHistoryArguments called directly,
 * and the built program run as a process of its own. History starts the program itself, while
 * CsvInShell goes through sh where standard output has to be redirected or a limit set. Both hand
 * back a Run, whose exit status and two outputs the tests compare. The statuses are a fixed
 * contract: 0 for work done, 1 for a log that cannot be read or a CSV that cannot be written, 2
 * for bad arguments.
 */
#include "history/historyarguments.h"
#include "history/loghistory.h"
#include "tests/history/logfiles.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/links.h"
#include "tests/support/mount.h"
#include "tests/support/programrun.h"
#include "tests/support/systemdifferences.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// What a finished run left behind. It exists only for a program that ended by itself; after a
// crash the helpers stop the test program through qFatal.
struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

// The real program, with no display at all: --csv must not need one.
Run History(const QStringList& arguments, const QString& folder = QString()) {
    ProgramPlace place;
    // With both display variables gone and xcb demanded, a run that set up a window application
    // would abort at its start. It then would not exit normally, and the check below would report
    // it.
    place.environment.remove(QStringLiteral("DISPLAY"));
    place.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    place.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Relative file names in the arguments are looked up from here.
    place.workingDirectory = folder;
    const ProgramRun run = RunProgram(QStringLiteral(MTBE_HISTORY_PROGRAM), arguments, place);
    // A crash has no meaningful exit code, so it is caught here and cannot pass for one of the
    // statuses the tests expect.
    if (run.status != QProcess::NormalExit)
        qFatal("mtbe-history did not finish normally: %s", run.errors.constData());
    return {run.exitCode, run.output, run.errors};
}

// `--csv log.dat` in `folder`, standard output redirected by the shell as `redirection` says
// (">>log.dat", ">&-"), in which "$1" stands for `argument`; `limits` are shell commands run
// first, such as "ulimit -f 8;".
Run CsvInShell(const QString& folder, const QString& redirection, const QString& argument = {},
               const QString& limits = {}) {
    QProcess shell;
    // The log is named without its folder in the command, so the messages say "log.dat" and the
    // expected texts need no path.
    shell.setWorkingDirectory(folder);
    // The first argument after the command text becomes $0, the program, and the next $1. Passed
    // this way, the shell does not parse the paths, whatever characters they have. exec puts the
    // program in the shell's place, so the exit status, and an end by a signal, are the program's
    // own.
    shell.start(QStringLiteral("sh"), {"-c", limits + "exec \"$0\" --csv log.dat " + redirection,
                                       QStringLiteral(MTBE_HISTORY_PROGRAM), argument});
    // Waits up to 60 seconds. A shell that did not start, a run that takes too long and a program
    // ended by a signal all stop the test program here.
    if (!shell.waitForFinished(60000) || shell.exitStatus() != QProcess::NormalExit)
        qFatal("mtbe-history did not finish normally: %s",
               shell.readAllStandardError().constData());
    // The output part holds only what was not redirected, so it stays empty when the CSV goes to a
    // file.
    return {shell.exitCode(), shell.readAllStandardOutput(), shell.readAllStandardError()};
}

} // namespace

// accepted and rejected call the parser inside this process; the other tests start the program and
// see only what a user would see.
class HistoryCommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void csvOfFixture();
    void csvOfNamedFile_data();
    void csvOfNamedFile();
    void csvWithByteOrderMark();
    void unreadableFile_data();
    void unreadableFile();
    void csvNotWritten_data();
    void csvNotWritten();
    void csvIntoTheLogItself_data();
    void csvIntoTheLogItself();
    void csvToAFullFileSystem();
    void csvBeyondTheFileSizeLimit();
    void fileBeyondTheBound();
    void badArguments_data();
    void badArguments();
    void help();
};

void HistoryCommandLineTest::accepted_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("bom");

    // Modes go through the table as int, which Qt Test can store and print without knowing the
    // enum.
    const int window = int(HistoryArguments::Mode::Window);
    const int csv = int(HistoryArguments::Mode::Csv);
    const int help = int(HistoryArguments::Mode::Help);
    const int version = int(HistoryArguments::Mode::Version);
    // clang-format off
    QTest::newRow("nothing: log.dat of the working directory") << QStringList{}                                                             << window  << ""            << false;
    QTest::newRow("a file for the window")                     << QStringList{"old/log.dat"}                                                << window  << "old/log.dat" << false;
    QTest::newRow("csv of a file")                             << QStringList{"--csv", "log.dat"}                                           << csv     << "log.dat"     << false;
    // --csv takes the next argument as its value whatever it looks like, so this is a file called
    // --help and not a request for help.
    QTest::newRow("csv of a file named like an option")        << QStringList{"--csv", "--help"}                                            << csv     << "--help"      << false;
    QTest::newRow("csv with an equals sign")                   << QStringList{"--csv=log.dat"}                                              << csv     << "log.dat"     << false;
    QTest::newRow("csv with a byte order mark")                << QStringList{"--bom", "--csv", "log.dat"}                                  << csv     << "log.dat"     << true;
    // The flag is also valid without --csv; it is then kept for an export made from the window.
    QTest::newRow("window exporting with a byte order mark")   << QStringList{"log.dat", "--bom"}                                           << window  << "log.dat"     << true;
    // After the two dashes everything is a file name, even with a dash in front; without them this
    // would be an unknown option.
    QTest::newRow("a file after the end of options")           << QStringList{"--", "-odd.dat"}                                             << window  << "-odd.dat"    << false;
    QTest::newRow("a lone dash is a file name")                << QStringList{"-"}                                                          << window  << "-"           << false;
    // The parser has to know which of Qt's options take a value. If it did not skip "offscreen"
    // together with -platform, that word would be the file and log.dat an unexpected second one.
    QTest::newRow("Qt's options are left for Qt")              << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse", "log.dat"} << window  << "log.dat" << false;
    QTest::newRow("Qt's option with two dashes")               << QStringList{"--stylesheet", "a.qss", "--csv", "log.dat"}                  << csv     << "log.dat"     << false;
    QTest::newRow("long help")                                 << QStringList{"--help"}                                                     << help    << ""            << false;
    // Help wins over a file given before it, and the file is dropped from the result.
    QTest::newRow("short help after a file")                   << QStringList{"log.dat", "-h"}                                              << help    << ""            << false;
    QTest::newRow("long version")                              << QStringList{"--version"}                                                  << version << ""            << false;
    // The version wins in the same way, even over a complete --csv.
    QTest::newRow("short version before csv")                  << QStringList{"-v", "--csv", "log.dat"}                                     << version << ""            << false;
    // clang-format on
}

void HistoryCommandLineTest::accepted() {
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    QFETCH(QString, file);
    QFETCH(bool, bom);

    const HistoryArguments parsed = ParseHistoryArguments(arguments);
    // Compared first, so that an argument list refused by mistake fails with the parser's own
    // message and not just with a wrong mode number.
    QCOMPARE(parsed.error, QString());
    QCOMPARE(int(parsed.mode), mode);
    QCOMPARE(parsed.file, file);
    QCOMPARE(parsed.bom, bom);
}

void HistoryCommandLineTest::rejected_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    // clang-format off
    QTest::newRow("csv without a file")          << QStringList{"--csv"}                            << "missing value after '--csv'";
    QTest::newRow("unknown long option")         << QStringList{"--cvs", "log.dat"}                 << "unknown option --cvs";
    QTest::newRow("unknown short option")        << QStringList{"-x"}                               << "unknown option -x";
    // For an unknown option the message repeats the whole argument, value included; for a known
    // flag, as in the next row, it gives only the option's name.
    QTest::newRow("unknown option with a value") << QStringList{"--colour=red"}                     << "unknown option --colour=red";
    QTest::newRow("a flag given a value")        << QStringList{"--bom=yes", "log.dat"}             << "unexpected value after '--bom'";
    // Without --csv the second name is the one too many and is named in the message.
    QTest::newRow("two files")                   << QStringList{"a.dat", "b.dat"}                   << "unexpected argument b.dat";
    // With --csv the value and the separate name are counted together, which gives another text
    // than the row above.
    QTest::newRow("csv and another file")        << QStringList{"--csv", "a.dat", "b.dat"}          << "one log file at a time, not 2";
    QTest::newRow("csv twice")                   << QStringList{"--csv", "a.dat", "--csv", "b.dat"} << "--csv is given twice";
    // An empty name is an error, unlike no name at all, which accepted_data shows to be valid for
    // the window.
    QTest::newRow("empty file name")             << QStringList{""}                                 << "the file name is empty";
    // clang-format on
}

void HistoryCommandLineTest::rejected() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const HistoryArguments parsed = ParseHistoryArguments(arguments);
    QCOMPARE(int(parsed.mode), int(HistoryArguments::Mode::Error));
    QCOMPARE(parsed.error, error);
}

void HistoryCommandLineTest::csvOfFixture() {
    const QString log = FixturePath(QStringLiteral("small-log.dat"));
    // Runs without a folder, as the fixture's path does not depend on one.
    const Run run = History({QStringLiteral("--csv"), log});
    QCOMPARE(run.status, 0);
    // Byte for byte the same as the CSV made inside the process. Line ends translated on the way
    // through standard output would show here.
    QCOMPARE(run.out, Fixture(QStringLiteral("small-log.csv")));
    // The notices go to the error output, so a redirected CSV stays free of them, and the status
    // is still 0.
    QCOMPARE(run.err, "mtbe-history: " + log.toUtf8() +
                          ": the last 30 bytes are not a whole record and are left out\n"
                          "mtbe-history: " +
                          log.toUtf8() + ": 1 of 13 records look damaged (see the Check column)\n");
}

void HistoryCommandLineTest::csvOfNamedFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("absolute");

    // clang-format off
    QTest::newRow("relative to the working directory")  << QStringLiteral("log.dat")                   << false;
    // Greek and Cyrillic letters are in no single ANSI code page of Windows together.
    QTest::newRow("outside any one code page, relative") << QStringLiteral("\u03A9-\u0416-log.dat") << false;
    // The same name as in the row above but with its folder, since a path can lose letters on the
    // way to the program in either form.
    QTest::newRow("outside any one code page, absolute") << QStringLiteral("\u03A9-\u0416-log.dat") << true;
    // clang-format on
}

void HistoryCommandLineTest::csvOfNamedFile() {
    QFETCH(QString, name);
    QFETCH(bool, absolute);
    QTemporaryDir folder;
    QVERIFY(QFile::copy(FixturePath(QStringLiteral("small-log.dat")), folder.filePath(name)));
    // The program runs in the folder in both cases; with the absolute name this must make no
    // difference.
    const Run run =
        History({QStringLiteral("--csv"), absolute ? folder.filePath(name) : name}, folder.path());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, Fixture(QStringLiteral("small-log.csv")));
}

void HistoryCommandLineTest::csvWithByteOrderMark() {
    // The flag comes after the file here, while accepted_data has it in front; the order does not
    // matter.
    const Run run = History({QStringLiteral("--csv"), FixturePath(QStringLiteral("small-log.dat")),
                             QStringLiteral("--bom")});
    QCOMPARE(run.status, 0);
    // The three bytes of the mark come once, at the very start, and the CSV after them is
    // unchanged.
    QCOMPARE(run.out, "\xEF\xBB\xBF" + Fixture(QStringLiteral("small-log.csv")));
}

void HistoryCommandLineTest::unreadableFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("reason");

    // clang-format off
    QTest::newRow("missing file") << QStringLiteral("gone.dat") << false << MissingFileReason().toUtf8();
    // Opening a folder as a log has to fail with a reason, not give an empty history.
    QTest::newRow("a folder")     << QStringLiteral("logs")     << true  << QByteArray("directory");
    // clang-format on
}

void HistoryCommandLineTest::unreadableFile() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QByteArray, reason);

    QTemporaryDir work;
    // Only the folder row creates something; in the other row the name must not exist.
    if (folder)
        QVERIFY(QDir(work.path()).mkdir(name));
    const QString path = work.filePath(name);
    const Run run = History({QStringLiteral("--csv"), path});
    QCOMPARE(run.status, 1);
    // Not even the header is written, so nobody can take the output for the CSV of an empty log.
    QCOMPARE(run.out, QByteArray());
    // The fixed part of the message is compared exactly. The reason after it is the system's and
    // differs between systems, so the next check only looks for a piece of it.
    QVERIFY2(run.err.startsWith("mtbe-history: cannot read " + path.toUtf8() + ": "), run.err);
    QVERIFY2(run.err.contains(reason), run.err);
}

void HistoryCommandLineTest::csvNotWritten_data() {
    QTest::addColumn<QString>("redirection"); // of standard output, in the shell
    QTest::addColumn<QByteArray>("message");

    // clang-format off
    QTest::newRow("full disk")              << ">/dev/full" << QByteArray("mtbe-history: cannot write the CSV of log.dat: No space left on device\n");
    // The shell closes descriptor 1 before the program starts. This has a message of its own,
    // because there is no destination to fail but none at all.
    QTest::newRow("closed standard output") << ">&-"        << QByteArray("mtbe-history: standard output is closed, so the CSV has nowhere to go\n");
    // clang-format on
}

// A CSV that did not reach its destination is a failure, never status 0.
void HistoryCommandLineTest::csvNotWritten() {
    QFETCH(QString, redirection);
    QFETCH(QByteArray, message);

    // Both redirections are shell syntax, so there is nothing to test where sh is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        QSKIP("needs a POSIX shell, to close standard output or point it at /dev/full");
    QTemporaryDir folder;
    WriteLog(folder.path(), Fixture(QStringLiteral("premium-record.bin")));
    const Run run = CsvInShell(folder.path(), redirection);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, message);
}

// None of the rows uses a plain > on the log, because the shell would empty the file before the
// program starts and nothing would be left to protect.
void HistoryCommandLineTest::csvIntoTheLogItself_data() {
    QTest::addColumn<QString>("redirection"); // of standard output, in the shell

    // clang-format off
    QTest::newRow("appended to the log")              << ">>log.dat";
    // A hard link has another name and is the same file, so comparing paths would miss it; the
    // file itself has to be identified.
    QTest::newRow("appended to a hard link of it")    << ">>backup.dat";
    QTest::newRow("appended through a link to it")    << ">>link.dat";
    // Opens the log for reading and writing without cutting it and without append mode, so the CSV
    // would overwrite the records from the start.
    QTest::newRow("the log opened to read and write") << "1<>log.dat";
    // clang-format on
}

// Standard output that is the log itself would grow by the CSV's text while it is read: the
// command refuses before it writes a byte, and the log keeps its bytes.
void HistoryCommandLineTest::csvIntoTheLogItself() {
    QFETCH(QString, redirection);

    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        QSKIP("needs a POSIX shell, to point standard output at the log");
    QTemporaryDir folder;
    const QByteArray bytes = Fixture(QStringLiteral("small-log.dat"));
    const QString log = WriteLog(folder.path(), bytes);
    // Both other names are made for every row, so that each row differs from the others in its
    // redirection only.
    QVERIFY(MakeHardLink(log, folder.filePath(QStringLiteral("backup.dat"))));
    // The target is a bare name, which is looked up from the link's own folder and so leads to the
    // log beside it.
    QVERIFY(
        MakeSymbolicLink(QStringLiteral("log.dat"), folder.filePath(QStringLiteral("link.dat"))));
    const Run run = CsvInShell(folder.path(), redirection);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             QByteArray("mtbe-history: cannot write the CSV of log.dat: standard output is that "
                        "file itself (or another name of it), which the CSV would destroy; "
                        "nothing was written. Send the CSV to a file of its own, such as "
                        "> deliveries.csv\n"));
    // The message alone does not prove that nothing was written, so the log is read again and
    // compared in full.
    QCOMPARE(FileBytes(log), bytes);
}

// A file system with room for part of the CSV takes that part, then refuses the rest: the
// message gives the system's reason, never "Unknown error".
void HistoryCommandLineTest::csvToAFullFileSystem() {
    // The log has a folder of its own, away from the small file system, which has no room for it
    // beside the filler.
    QTemporaryDir logFolder;
    WriteLog(logFolder.path(), ManyRecords(1000)); // about 80 KB of CSV, more than the room left
    QTemporaryDir disk;
    // Declared after the folder it is mounted on, and so destroyed before it: the temporary folder
    // is removed last.
    const Mount tmpfs({"-t", "tmpfs", "-o", "size=64k", "tmpfs"}, disk.path());
    // Mounting usually needs special rights, so a refusal skips the test with the reason and does
    // not fail it.
    if (!tmpfs.mounted())
        QSKIP(qPrintable("cannot mount a tmpfs here: " + tmpfs.failure()));
    // Leaves 8192 bytes free, about a tenth of the CSV. The first part is therefore taken and the
    // failure comes later, in the middle of the work.
    FillUpLeaving(disk.filePath(QStringLiteral("filler")), 8192);

    // The target's path goes in as $1, inside double quotes, so the shell uses it as one word.
    const Run run =
        CsvInShell(logFolder.path(), ">\"$1\"", disk.filePath(QStringLiteral("deliveries.csv")));
    QCOMPARE(run.status, 1);
    // qt_error_string gives the system's own text for the error number, so the expectation fits
    // whatever wording this system uses.
    QCOMPARE(run.err, "mtbe-history: cannot write the CSV of log.dat: " +
                          qt_error_string(ENOSPC).toUtf8() + "\n");
}

// Past the file-size limit the write fails like on a full disk: told with the system's
// reason, status 1, never the process ended by SIGXFSZ half-way through a line.
void HistoryCommandLineTest::csvBeyondTheFileSizeLimit() {
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        QSKIP("needs a POSIX shell, to set the file-size limit");
    QTemporaryDir folder;
    // Written by the test itself, before any limit exists: the limit is set in the shell, holds
    // for the program that takes its place and does not touch this process.
    WriteLog(folder.path(), ManyRecords(1000)); // about 80 KB of CSV
    // 8 blocks of 512 bytes, as POSIX sh counts them.
    const Run run = CsvInShell(folder.path(), ">deliveries.csv", {}, "ulimit -f 8;");
    // A program ended by the signal would not get this far, as CsvInShell stops at an end that is
    // not normal. Status 1 shows that the write returned an error and that it was reported.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "mtbe-history: cannot write the CSV of log.dat: " +
                          qt_error_string(EFBIG).toUtf8() + "\n");
}

// A sparse file of a billion slots costs nothing on disk; the history must refuse it at
// once, before scanning 52 GB.
void HistoryCommandLineTest::fileBeyondTheBound() {
    QTemporaryDir folder;
    QFile log(folder.filePath(QStringLiteral("log.dat")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    // One record more than the bound, the smallest whole log that has to be refused. Resizing a
    // new file sets its length without writing the records.
    QVERIFY(log.resize((MaxHistoryRecords + 1) * LogRecordSize));
    // The program opens the file by name next, so this process lets go of it first.
    log.close();
    const Run run = History({QStringLiteral("--csv"), log.fileName()});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
    // The message spells out both numbers, so a new MaxHistoryRecords needs a new text here as
    // well.
    QCOMPARE(run.err, "mtbe-history: cannot read " + log.fileName().toUtf8() +
                          ": it holds 10,000,001 records, more than the 10,000,000 the history "
                          "can show; it is not a delivery log, or it is damaged\n");
}

// The messages are those the parser gives in rejected_data; here they are followed out to the
// user, for a few of the cases.
void HistoryCommandLineTest::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    // clang-format off
    QTest::newRow("csv without a file") << QStringList{"--csv"}          << QByteArray("missing value after '--csv'");
    QTest::newRow("unknown option")     << QStringList{"--print"}        << QByteArray("unknown option --print");
    QTest::newRow("two files")          << QStringList{"a.dat", "b.dat"} << QByteArray("unexpected argument b.dat");
    // clang-format on
}

// Never a window, never a crash for want of a display: one line and status 2.
void HistoryCommandLineTest::badArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    // History takes the display away, so bad arguments have to be found before anything that needs
    // a window is set up.
    const Run run = History(arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QByteArray());
    // The program adds its name in front and the pointer to --help behind, all on one line.
    QCOMPARE(run.err, "mtbe-history: " + message + " (mtbe-history --help lists what it takes)\n");
}

void HistoryCommandLineTest::help() {
    // Help that was asked for is a result and not an error: it goes to standard output with status
    // 0, and the error output stays empty.
    const Run run = History({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith("Usage: mtbe-history [options] [FILE]\n"), run.out);
    // Only the start of each option's line is compared, so the wording after it can change, while
    // the names and the column layout are held.
    QVERIFY2(run.out.contains("\n  --csv <FILE>   Write FILE as CSV"), run.out);
    QVERIFY2(run.out.contains("\n  --bom  "), run.out);
    QCOMPARE(run.err, QByteArray());
}

// The tests need no display for themselves either, as this main creates a QCoreApplication.
QTEST_GUILESS_MAIN(HistoryCommandLineTest)
#include "tst_historycli.moc"
