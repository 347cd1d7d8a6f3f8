#include "screens/filemessages.h"

#include <QTest>

using namespace mtbe;

class FileMessagesTest : public QObject {
    Q_OBJECT

  private slots:
    void loadProblemNamesFileReasonAndTanks_data();
    void loadProblemNamesFileReasonAndTanks();
    void saveFailureNamesFileReasonAndLoss();
};

void FileMessagesTest::loadProblemNamesFileReasonAndTanks_data() {
    QTest::addColumn<std::vector<int>>("blank");
    QTest::addColumn<QString>("tanks");
    QTest::newRow("one tank") << std::vector<int>{3} << "Tank 4 starts blank";
    QTest::newRow("two tanks") << std::vector<int>{1, 2} << "Tanks 2 and 3 start blank";
    QTest::newRow("three tanks") << std::vector<int>{0, 1, 3} << "Tanks 1, 2 and 4 start blank";
    QTest::newRow("all four") << std::vector<int>{0, 1, 2, 3} << "Tanks 1, 2, 3 and 4 start blank";
    QTest::newRow("none blank") << std::vector<int>{} << "All four tanks kept";
}

void FileMessagesTest::loadProblemNamesFileReasonAndTanks() {
    QFETCH(std::vector<int>, blank);
    QFETCH(QString, tanks);
    LoadOutcome outcome;
    outcome.damaged = true;
    outcome.file = QStringLiteral("/srv/station/previous.txt");
    outcome.reason = QStringLiteral("line 3 has 2 fields");
    outcome.blankTanks = blank;
    const QString text = LoadProblemText(outcome);
    QVERIFY2(text.contains(QStringLiteral("File: /srv/station/previous.txt\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Reason: line 3 has 2 fields\n")), qPrintable(text));
    QVERIFY2(text.contains(tanks), qPrintable(text));
}

void FileMessagesTest::saveFailureNamesFileReasonAndLoss() {
    const QString text =
        SaveFailureText({QStringLiteral("/srv/station/log.dat"), QStringLiteral("No space left")});
    for (const char* part : {"File: /srv/station/log.dat\n", "Reason: No space left\n", "Try Again",
                             "Stay in the Program", "Exit Without Saving", "are lost"})
        QVERIFY2(text.contains(QLatin1String(part)), part);
}

QTEST_MAIN(FileMessagesTest)
#include "tst_filemessages.moc"
