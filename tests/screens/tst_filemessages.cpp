/*
 * Checks what the operator is told when the tank files cannot be loaded or saved. Most tests fill
 * in a LoadOutcome or a SaveFailure by hand and look for phrases in the text that
 * LoadProblemText() or SaveFailureText() makes of it. The last test makes a real save fail in a
 * temporary folder and feeds the failure it returns to the same text function, so that the cause
 * found and the advice given are checked together.
 */
#include "screens/filemessages.h"
#include "storage/tankfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace mtbe;

class FileMessagesTest : public QObject {
    Q_OBJECT

  private slots:
    void loadProblemNamesFileReasonAndTanks_data();
    void loadProblemNamesFileReasonAndTanks();
    void loadProblemSaysWhatExitDoesWithTheFile_data();
    void loadProblemSaysWhatExitDoesWithTheFile();
    void saveFailureNamesFileReasonAndLoss();
    void saveFailureTellsWhatEachChoiceLeaves_data();
    void saveFailureTellsWhatEachChoiceLeaves();
    void saveFailureAdviceFitsWhatStoppedTheSave_data();
    void saveFailureAdviceFitsWhatStoppedTheSave();
};

void FileMessagesTest::loadProblemNamesFileReasonAndTanks_data() {
    QTest::addColumn<std::vector<int>>("blank");
    QTest::addColumn<QString>("tanks");
    // Tanks are counted from 0 in the outcome and from 1 in the message: {3} reads "Tank 4 starts
    // blank", {1, 2} reads "Tanks 2 and 3 start blank". The verb follows the number of tanks.
    QTest::newRow("one tank") << std::vector<int>{3} << "Tank 4 starts blank";
    QTest::newRow("two tanks") << std::vector<int>{1, 2} << "Tanks 2 and 3 start blank";
    QTest::newRow("three tanks") << std::vector<int>{0, 1, 3} << "Tanks 1, 2 and 4 start blank";
    QTest::newRow("all four") << std::vector<int>{0, 1, 2, 3} << "Tanks 1, 2, 3 and 4 start blank";
    // A damaged file need not cost a tank: with an empty list the message must say so instead of
    // listing none.
    QTest::newRow("none blank") << std::vector<int>{} << "All four tanks kept";
}

void FileMessagesTest::loadProblemNamesFileReasonAndTanks() {
    QFETCH(std::vector<int>, blank);
    QFETCH(QString, tanks);
    // The outcome is made up; no file of that name is created by the test.
    LoadOutcome outcome;
    outcome.damaged = true;
    outcome.file = QStringLiteral("/srv/station/previous.txt");
    outcome.reason = QStringLiteral("line 3 has 2 fields");
    outcome.blankTanks = blank;
    const QString text = LoadProblemText(outcome);
    // The operator reads the path the way the system writes it (backslashes on Windows).
    const QString file = QDir::toNativeSeparators(outcome.file);
    QVERIFY2(text.contains(QStringLiteral("File: %1\n").arg(file)), qPrintable(text));
    // The line break belongs to the phrase, so the reason must end its line with nothing added
    // after it.
    QVERIFY2(text.contains(QStringLiteral("Reason: line 3 has 2 fields\n")), qPrintable(text));
    QVERIFY2(text.contains(tanks), qPrintable(text));
}

void FileMessagesTest::loadProblemSaysWhatExitDoesWithTheFile_data() {
    // The name the damaged file will be kept under at exit; empty means that no copy will be made,
    // and the operator has to move the file away.
    QTest::addColumn<QString>("keptAs");
    QTest::addColumn<QString>("told");

    // clang-format off
    QTest::newRow("the first kept copy")   << "previous.txt.damaged"   << "At \"Exit Program\" the file is kept as it is now under the name previous.txt.damaged before the tanks are saved.";
    QTest::newRow("an earlier copy there") << "previous.txt.damaged.2" << "At \"Exit Program\" the file is kept as it is now under the name previous.txt.damaged.2 before the tanks are saved.";
    QTest::newRow("never replaced")        << ""                       << "The calculator never writes to such a file: move it out of the folder before \"Exit Program\", or the tanks cannot be saved.";
    // clang-format on
}

void FileMessagesTest::loadProblemSaysWhatExitDoesWithTheFile() {
    QFETCH(QString, keptAs);
    QFETCH(QString, told);
    LoadOutcome outcome;
    outcome.damaged = true;
    outcome.file = QStringLiteral("/srv/station/previous.txt");
    outcome.reason = QStringLiteral("it is a FIFO (named pipe), not a regular file");
    outcome.blankTanks = {0, 1, 2, 3};
    outcome.keptAs = keptAs;
    const QString text = LoadProblemText(outcome);
    // What happens at exit must be the last thing said, so the end of the text is compared, not
    // just any part of it.
    QVERIFY2(text.endsWith(told), qPrintable(text));
}

void FileMessagesTest::saveFailureNamesFileReasonAndLoss() {
    const QString file = QStringLiteral("/srv/station/log.dat");
    // Only the file and the reason are given, so the text is built with the other members at their
    // defaults.
    const QString text = SaveFailureText({file, QStringLiteral("No space left")});
    for (const QString& part : {QStringLiteral("File: %1\n").arg(QDir::toNativeSeparators(file)),
                                QStringLiteral("Reason: No space left\n"),
                                QStringLiteral("Try Again"), QStringLiteral("Stay in the Program"),
                                QStringLiteral("Exit Without Saving"), QStringLiteral("are lost")})
        QVERIFY2(text.contains(part), qPrintable(part));
}

// What Try Again, Stay and Exit Without Saving leave must be true also when the failure
// could not be undone.
void FileMessagesTest::saveFailureTellsWhatEachChoiceLeaves_data() {
    // The three flags describe the state the failed save left behind; "told" lists phrases the
    // text must contain, "notTold" phrases that would be untrue in that state.
    QTest::addColumn<bool>("keptCopyImpossible");
    QTest::addColumn<bool>("carryOverIntact");
    QTest::addColumn<bool>("logIntact");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("notTold");

    // The phrases are shared by the rows on purpose. A phrase wanted in one row is forbidden in
    // another, so a change of wording breaks the row that wants it, and the row that forbids it
    // cannot go on passing unnoticed.
    const QString nothingSaved = "nothing is saved yet";
    const QString formerTanks =
        "the next start shows the tanks as the last complete exit saved them";
    const QString noRecords = "the delivery log gets no records for this run";
    // This choice belongs only to a damaged file that cannot be kept: the first row forbids the
    // phrase and the second demands it.
    const QString saveAnyway = "Save Without Keeping It: save the tanks and the delivery log now; "
                               "the damaged previous.txt is replaced and what it held is lost.";
    // clang-format off
    QTest::newRow("undone")                      << false << true  << true  << QStringList{nothingSaved, formerTanks, noRecords}                                                                        << QStringList{saveAnyway, "twice"};
    QTest::newRow("damaged file cannot be kept") << true  << true  << true  << QStringList{saveAnyway, nothingSaved, formerTanks, noRecords}                                                            << QStringList{"twice"};
    // With previous.txt not restored, both "nothing is saved yet" and the promise about the next
    // start would be false. The log is intact, so the sentence about it stays.
    QTest::newRow("previous.txt not put back")   << false << false << true  << QStringList{"the save is not complete", "previous.txt could not be put back as it was, so the next start may find it damaged", noRecords} << QStringList{nothingSaved, formerTanks};
    // The reverse case: previous.txt is intact, so the promise about the next start stays, but
    // records left in the log may be written a second time by a later save, and the operator must
    // be warned of that.
    QTest::newRow("log.dat not put back")        << false << true  << false << QStringList{"some records of this run twice", "the save is not complete", formerTanks, "the delivery log keeps the records of this run that could not be taken out again"} << QStringList{nothingSaved, noRecords};
    // clang-format on
}

void FileMessagesTest::saveFailureTellsWhatEachChoiceLeaves() {
    QFETCH(bool, keptCopyImpossible);
    QFETCH(bool, carryOverIntact);
    QFETCH(bool, logIntact);
    QFETCH(QStringList, told);
    QFETCH(QStringList, notTold);

    // The flags are set by name below, so the rows do not depend on the order of the members.
    SaveFailure failure{QStringLiteral("/srv/station/previous.txt"), QStringLiteral("I/O error")};
    failure.keptCopyImpossible = keptCopyImpossible;
    failure.carryOverIntact = carryOverIntact;
    failure.logIntact = logIntact;
    const QString text = SaveFailureText(failure);
    for (const QString& part : told)
        QVERIFY2(text.contains(part), qPrintable(part + "\n in \n" + text));
    // A failure prints the phrase together with the whole text, as the phrase alone would not show
    // where it crept in.
    for (const QString& part : notTold)
        QVERIFY2(!text.contains(part), qPrintable(part + "\n in \n" + text));
}

namespace {

// log.dat as another program (a spreadsheet showing it) holds it on Windows: open for reading,
// sharing only reading, so no one may write it until that program closes it.
class HeldOpenByAnotherProgram {
  public:
    explicit HeldOpenByAnotherProgram(const QString& path) {
#ifdef Q_OS_WIN
        // OPEN_ALWAYS creates the file if it is not there. The cast is sound because wchar_t has
        // 16 bits on Windows, as QString's characters have.
        handle_ =
            CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                        FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        Q_UNUSED(path);
#endif
    }
    ~HeldOpenByAnotherProgram() {
#ifdef Q_OS_WIN
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null, and such a value
        // must not be closed.
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
#endif
    }
#ifdef Q_OS_WIN
    bool holding() const {
        return handle_ != INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    // Elsewhere nothing is opened, and this answer lets the test skip its row.
    bool holding() const {
        return false;
    }
#endif
};

} // namespace

void FileMessagesTest::saveFailureAdviceFitsWhatStoppedTheSave_data() {
    // A key for the test body: "read-only" is compared there, and any other value takes the branch
    // that holds the file open.
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("advice");
    // clang-format off
    QTest::newRow("log.dat marked read-only")         << "read-only"   << "make the file and its folder writable: remove the file's read-only mark";
    QTest::newRow("log.dat held open by another program") << "held open" << "close the program that holds the file open";
    // clang-format on
}

// A save that really fails, and the advice its message gives: what the operator can do about
// that very cause.
void FileMessagesTest::saveFailureAdviceFitsWhatStoppedTheSave() {
    QFETCH(QString, cause);
    QFETCH(QString, advice);
    QTemporaryDir folder;
    const QString log = QDir(folder.path()).filePath(QStringLiteral("log.dat"));
    QFile existing(log);
    // Opening for writing creates log.dat empty. It is closed at once, so that the test's own
    // handle is not what stops the save.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Lives outside the branch so that the file stays held during the save below.
    std::unique_ptr<HeldOpenByAnotherProgram> held;
    if (cause == QLatin1String("read-only")) {
        QVERIFY(existing.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else {
        held = std::make_unique<HeldOpenByAnotherProgram>(log);
        if (!held->holding())
            QSKIP("only Windows keeps a file that another program holds open from being written");
    }

    TankFiles files(DataFolder{folder.path(), SystemClock});
    const std::optional<SaveFailure> failure = files.save(tankset{});
    // Also guards the dereference that follows: the test returns here if the save went through.
    QVERIFY(failure);
    const QString text = SaveFailureText(*failure);
    QVERIFY2(text.contains(advice), qPrintable(text));
    // The save concerns previous.txt too, so the message must name the file that really stood in
    // the way.
    QVERIFY2(text.contains(QStringLiteral("File: %1\n").arg(QDir::toNativeSeparators(log))),
             qPrintable(text));
    // Let go of the file and make it writable again, or Windows would refuse to delete it with the
    // temporary folder.
    held.reset();
    QVERIFY(existing.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // The log is as empty as it was made: the failed save left no record in it.
    QCOMPARE(QFileInfo(log).size(), 0);
}

QTEST_MAIN(FileMessagesTest)
#include "tst_filemessages.moc"
