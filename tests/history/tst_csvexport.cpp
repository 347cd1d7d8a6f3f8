#include "history/csvcommand.h"
#include "history/csvexport.h"
#include "history/loghistory.h"
#include "tests/history/logfiles.h"
#include "tests/support/fixture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace mtbe;
using namespace mtbe::test;

namespace {

const QDateTime Saved = At(2024, 4, 11, 16, 45, 30);

// A device that takes nothing, like a full disk or a closed pipe.
class RefusingDevice : public QIODevice {
  public:
    RefusingDevice() {
        open(QIODevice::WriteOnly);
        setErrorString(QStringLiteral("No space left on device"));
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

QByteArray Csv(LogHistory& history) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (const std::optional<QString> failure = WriteCsv(history, out))
        qFatal("CSV not written: %s", qPrintable(*failure));
    return out.data();
}

} // namespace

class CsvExportTest : public QObject {
    Q_OBJECT

  private slots:
    void smallLogExactly();
    void namesInFields_data();
    void namesInFields();
    void fields_data();
    void fields();
    void formulaGuard_data();
    void formulaGuard();
    void formulaSafe_data();
    void formulaSafe();
    void negativeNumbersStayNumbers();
    void byteOrderMark_data();
    void byteOrderMark();
    void filteredRowsOnly();
    void refusedWrite();
    void command_data();
    void command();
};

void CsvExportTest::smallLogExactly() {
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    QCOMPARE(Csv(history), Fixture(QStringLiteral("small-log.csv")));
}

void CsvExportTest::namesInFields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("line");

    // clang-format off
    QTest::newRow("comma")                                      << QStringLiteral("Diesel, north")  << QByteArray("2024-04-11T16:45:30,\"Diesel, north\",");
    QTest::newRow("double quotes")                              << QStringLiteral("Super \"98\"")   << QByteArray("2024-04-11T16:45:30,\"Super \"\"98\"\"\",");
    QTest::newRow("quote and comma")                            << QStringLiteral("\"A\",B")        << QByteArray("2024-04-11T16:45:30,\"\"\"A\"\",B\",");
    QTest::newRow("accents and euro sign")                      << QStringLiteral("Café Ölmühle €") << QByteArray("2024-04-11T16:45:30,Café Ölmühle €,");
    QTest::newRow("the last Windows-1252 letter")               << QStringLiteral("Tank ÿ")         << QByteArray("2024-04-11T16:45:30,Tank ÿ,");
    QTest::newRow("leading spaces kept, trailing ones removed") << QStringLiteral("  Regular  ")    << QByteArray("2024-04-11T16:45:30,  Regular,");
    QTest::newRow("outside Windows-1252")                       << QStringLiteral("Tank ∑")         << QByteArray("2024-04-11T16:45:30,Tank ?,");
    QTest::newRow("empty name")                                 << QString()                        << QByteArray("2024-04-11T16:45:30,,");
    // clang-format on
}

void CsvExportTest::namesInFields() {
    QFETCH(QString, name);
    QFETCH(QByteArray, line);

    QTemporaryDir folder;
    const QByteArray log = Bytes({Record(name.toStdString(), Saved, {1, 800, 200, 5, 1, 0})});
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    const QList<QByteArray> lines = Csv(history).split('\n');
    QCOMPARE(lines.size(), 3); // header, the record, nothing after the last CR LF
    // A log of one record is a save cut short.
    QCOMPARE(lines[1], line + "200,800,0.00,5.00,1.00,YES,1,1,1,incomplete save: 1 of 4 records\r");
}

void CsvExportTest::fields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    // clang-format off
    QTest::newRow("plain")                            << QStringLiteral("Regular 1") << QStringLiteral("Regular 1");
    QTest::newRow("empty")                            << QString()                   << QString();
    QTest::newRow("comma")                            << QStringLiteral("a,b")       << QStringLiteral("\"a,b\"");
    QTest::newRow("quote")                            << QStringLiteral("a\"b")      << QStringLiteral("\"a\"\"b\"");
    QTest::newRow("only a quote")                     << QStringLiteral("\"")        << QStringLiteral("\"\"\"\"");
    QTest::newRow("line feed")                        << QStringLiteral("a\nb")      << QStringLiteral("\"a\nb\"");
    QTest::newRow("carriage return")                  << QStringLiteral("a\rb")      << QStringLiteral("\"a\rb\"");
    QTest::newRow("spaces at both ends kept")         << QStringLiteral(" a b ")     << QStringLiteral(" a b ");
    QTest::newRow("semicolon and tab need no quotes") << QStringLiteral("a;b\tc")    << QStringLiteral("a;b\tc");
    // clang-format on
}

void CsvExportTest::fields() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvField(text), field);
}

void CsvExportTest::formulaGuard_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");

    // clang-format off
    QTest::newRow("equals sign")                            << QStringLiteral("=1+2")              << QByteArray("'=1+2");
    QTest::newRow("a function call")                        << QStringLiteral("=HYPERLINK(\"x\")") << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("plus sign")                              << QStringLiteral("+A1")               << QByteArray("'+A1");
    QTest::newRow("minus sign")                             << QStringLiteral("-Regular")          << QByteArray("'-Regular");
    QTest::newRow("a name that reads as a negative number") << QStringLiteral("-3")                << QByteArray("'-3");
    QTest::newRow("at sign")                                << QStringLiteral("@SUM(1)")           << QByteArray("'@SUM(1)");
    QTest::newRow("tab first, shown escaped")               << QStringLiteral("\tTank")            << QByteArray("\\x09Tank");
    QTest::newRow("carriage return first, shown escaped")   << QStringLiteral("\rTank")            << QByteArray("\\x0DTank");
    QTest::newRow("formula and comma, quoted as well")      << QStringLiteral("=1,2")              << QByteArray("\"'=1,2\"");
    QTest::newRow("equals sign inside")                     << QStringLiteral("A=1")               << QByteArray("A=1");
    QTest::newRow("minus sign inside")                      << QStringLiteral("Mid-grade")         << QByteArray("Mid-grade");
    QTest::newRow("a space before the equals sign")         << QStringLiteral(" =1")               << QByteArray(" =1");
    QTest::newRow("apostrophe first")                       << QStringLiteral("'A")                << QByteArray("'A");
    QTest::newRow("percent sign")                           << QStringLiteral("%1")                << QByteArray("%1");
    // clang-format on
}

// A tank name is text, whatever it looks like: one that a spreadsheet would run as a formula
// is written after an apostrophe, in the CSV only.
void CsvExportTest::formulaGuard() {
    QFETCH(QString, name);
    QFETCH(QByteArray, field);

    QTemporaryDir folder;
    const QByteArray log = Bytes({Record(name.toStdString(), Saved, {1, 800, 200, 5, 1, 0})});
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    const QByteArray csv = Csv(history);
    const QByteArray record = csv.mid(csv.indexOf("\r\n") + 2);
    QCOMPARE(record, "2024-04-11T16:45:30," + field +
                         ",200,800,0.00,5.00,1.00,YES,1,1,1,incomplete save: 1 of 4 records\r\n");
}

void CsvExportTest::formulaSafe_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");

    // clang-format off
    QTest::newRow("tab first")             << QStringLiteral("\tA")  << QStringLiteral("'\tA");
    QTest::newRow("carriage return first") << QStringLiteral("\rA")  << QStringLiteral("'\rA");
    QTest::newRow("line feed first")       << QStringLiteral("\nA")  << QStringLiteral("\nA");
    QTest::newRow("equals sign")           << QStringLiteral("=A")   << QStringLiteral("'=A");
    QTest::newRow("empty")                 << QString()              << QString();
    QTest::newRow("plain")                 << QStringLiteral("A=1")  << QStringLiteral("A=1");
    // clang-format on
}

// Names reach the CSV with control characters escaped; the guard holds for any text.
void CsvExportTest::formulaSafe() {
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(FormulaSafe(text), safe);
}

// Number cells are the program's own number texts: a negative refill estimate stays -3.
void CsvExportTest::negativeNumbersStayNumbers() {
    QTemporaryDir folder;
    const QByteArray log = Bytes({Record("-3", Saved, {-3, -0.5f, -1, 5, 1, 0})});
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    const QList<QByteArray> lines = Csv(history).split('\n');
    QCOMPARE(lines[1], QByteArray("2024-04-11T16:45:30,'-3,-1,-0.5,0.00,5.00,1.00,YES,-3,1,1,"
                                  "incomplete save: 1 of 4 records\r"));
}

void CsvExportTest::byteOrderMark_data() {
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("start");

    // clang-format off
    QTest::newRow("not asked") << false << QByteArray("Saved,Tank,");
    QTest::newRow("asked")     << true  << QByteArray("\xEF\xBB\xBFSaved,Tank,");
    // clang-format on
}

void CsvExportTest::byteOrderMark() {
    QFETCH(bool, asked);
    QFETCH(QByteArray, start);

    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QCOMPARE(RunCsvCommand(FixturePath(QStringLiteral("small-log.dat")), out, err, {asked}), 0);
    QVERIFY2(out.data().startsWith(start), out.data().left(20));
    QCOMPARE(out.data().mid(start.size() - 11), Fixture(QStringLiteral("small-log.csv")));
}

void CsvExportTest::filteredRowsOnly() {
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    history.setNameFilter(QStringLiteral("PREM"));
    const QList<QByteArray> lines = Csv(history).split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith("Saved,Tank,"));
    QCOMPARE(lines[1], QByteArray("2024-05-02T06:30:00,Premium,0,0,0.00,0.00,0.00,NO,0,4,11,\r"));
    QCOMPARE(lines[2],
             QByteArray("2024-03-04T07:15:03,Premium,200,800,0.00,5.00,1.00,YES,1,1,2,\r"));
}

void CsvExportTest::refusedWrite() {
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    RefusingDevice out;
    const std::optional<QString> failure = WriteCsv(history, out);
    QVERIFY(failure);
    QCOMPARE(*failure, QStringLiteral("No space left on device"));

    QBuffer err;
    err.open(QIODevice::WriteOnly);
    QCOMPARE(RunCsvCommand(FixturePath(QStringLiteral("small-log.dat")), out, err), 1);
    QVERIFY(err.data().contains("cannot write the CSV"));
    QVERIFY(err.data().contains("No space left on device"));
}

void CsvExportTest::command_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("messages");
    QTest::addColumn<int>("lines");

    const QByteArray record = Bytes({Record("Premium", Saved, {1, 800, 200, 5, 1, 0})});
    // clang-format off
    QTest::newRow("whole records")             << record                                     << 0 << QByteArrayList{}                                                              << 2;
    QTest::newRow("empty log")                 << QByteArray()                               << 0 << QByteArrayList{}                                                              << 1;
    QTest::newRow("partial record at the end") << record + record.left(20)                   << 0 << QByteArrayList{"the last 20 bytes are not a whole record and are left out\n"} << 2;
    QTest::newRow("damaged slot")              << record + QByteArray(LogRecordSize, '\xFF') << 0 << QByteArrayList{"1 of 2 records look damaged (see the Check column)\n"}        << 3;
    // clang-format on
}

void CsvExportTest::command() {
    QFETCH(QByteArray, log);
    QFETCH(int, status);
    QFETCH(QByteArrayList, messages);
    QFETCH(int, lines);

    QTemporaryDir folder;
    const QString path = WriteLog(folder.path(), log);
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QCOMPARE(RunCsvCommand(path, out, err), status);
    QCOMPARE(out.data().count("\r\n"), lines);
    QByteArray expected;
    for (const QByteArray& message : messages)
        expected += "mtbe-history: " + path.toUtf8() + ": " + message;
    QCOMPARE(err.data(), expected);
}

QTEST_GUILESS_MAIN(CsvExportTest)
#include "tst_csvexport.moc"
