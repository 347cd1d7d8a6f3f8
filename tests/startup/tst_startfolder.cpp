/*
 * Puts the process in one start folder after another, calls LeaveProgramFolder and checks which
 * folder is current afterwards. On Windows, rows marked dataFolder must end in the user's data
 * folder; in the other cases the start folder has to stay. The current folder belongs to the whole
 * process and the data folder outlives a test, so init() and cleanup() reset them around each row.
 */
#include "startup/startfolder.h"
#include "tests/support/systemdifferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mtbe::test;

namespace {

// Where the data folder of this user is on Windows.
QString DataFolder() {
    return QDir(qEnvironmentVariable("LOCALAPPDATA")).filePath(QStringLiteral("MTBE Calculator"));
}

// Resolves links and "..", so two paths to one folder compare equal. A folder that does not exist
// gives an empty string, so a data folder that was never made cannot match the current one.
QString Canonical(const QString& folder) {
    return QDir(folder).canonicalPath();
}

} // namespace

class StartFolderTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void workingFolder_data();
    void workingFolder();
    void dataFolderCannotBeMade();

  private:
    QString started_;
};

void StartFolderTest::init() {
    started_ = QDir::currentPath();
    if (OnWindows())
        QDir(DataFolder()).removeRecursively();
}

void StartFolderTest::cleanup() {
    QDir::setCurrent(started_);
}

void StartFolderTest::workingFolder_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("dataFolder"); // on Windows; elsewhere the start folder stays
    const QString own = QCoreApplication::applicationDirPath();
    // Unset outside Windows, which leaves the path empty and makes workingFolder() skip the row.
    const QString windows = qEnvironmentVariable("SystemRoot");
    QTest::newRow("the program's own folder") << own << true;
    // One folder, spelt another way: Windows' names ignore letter case.
    QTest::newRow("the program's own folder in capitals") << own.toUpper() << OnWindows();
    QTest::newRow("the Windows folder") << windows << true;
    QTest::newRow("system32") << QDir(windows).filePath(QStringLiteral("system32")) << true;
    QTest::newRow("a folder of the operator's") << QDir::tempPath() << false;
}

void StartFolderTest::workingFolder() {
    QFETCH(QString, start);
    QFETCH(bool, dataFolder);
    if (start.isEmpty() || !QDir::setCurrent(start))
        QSKIP("no such folder on this system");
    // Taken after the move to `start`, since staying put means staying there, not in started_.
    const QString before = Canonical(QDir::currentPath());

    QCOMPARE(mtbe::LeaveProgramFolder(), std::nullopt);
    if (OnWindows() && dataFolder)
        QCOMPARE(Canonical(QDir::currentPath()).toLower(), Canonical(DataFolder()).toLower());
    else
        QCOMPARE(Canonical(QDir::currentPath()), before);
}

// A file where the data folder belongs: the program says so and stays where it is.
void StartFolderTest::dataFolderCannotBeMade() {
    if (!OnWindows())
        QSKIP("only Windows moves to a data folder");
    // This open needs the name free, which init() sees to by removing the folder.
    QFile blocking(DataFolder());
    QVERIFY(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    const QString before = Canonical(QDir::currentPath());

    const std::optional<QString> failure = mtbe::LeaveProgramFolder();
    // Removed before the checks: a failing one returns at once and would leave the file in the way
    // of the next run.
    QFile::remove(DataFolder());
    QVERIFY(failure);
    QVERIFY2(failure->startsWith(QStringLiteral("The data folder %1 could not be made or opened (")
                                     .arg(QDir::toNativeSeparators(DataFolder()))),
             qPrintable(*failure));
    QCOMPARE(Canonical(QDir::currentPath()), before);
}

QTEST_GUILESS_MAIN(StartFolderTest)
#include "tst_startfolder.moc"
