/*
 * Checks the CSV of a delivery log at three depths: single texts through CsvField and FormulaSafe,
 * a LogHistory written by WriteCsv to a device, and RunCsvCommand with its status and messages.
 * Logs come from fixtures or are built record by record into a temporary folder, and the CSV is
 * compared as bytes, so quoting and line ends count as much as values. Two devices stand in for
 * trouble, one that refuses data and one that shortens the log during the export. initTestCase has
 * to run before the mixed log tests, since it sets the time zone their dates are written in.
 */
#include "history/csvcommand.h"
#include "history/csvexport.h"
#include "history/historycolumns.h"
#include "history/loghistory.h"
#include "tests/history/logfiles.h"
#include "tests/support/fixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// The save time of the records built here. The expected lines begin with it as local time,
// 2024-04-11T16:45:30, so a change here has to be made in those texts too.
const QDateTime Saved = At(2024, 4, 11, 16, 45, 30);

#ifdef Q_OS_WIN
// False makes initTestCase leave the zone alone and makes the two mixed log tests skip, because
// their expected dates hold in one zone only.
constexpr bool ZonePinned = false;
#else
constexpr bool ZonePinned = true;
#endif

// A device that takes nothing, like a full disk or a closed pipe.
class RefusingDevice : public QIODevice {
  public:
    // Opens itself, so that a test can hand it straight to WriteCsv or RunCsvCommand, which get a
    // device ready for writing.
    RefusingDevice() {
        open(QIODevice::WriteOnly);
        // Has to follow open(), which clears the error string of a QIODevice. In the other order
        // the tests would find no reason to compare.
        setErrorString(QStringLiteral("No space left on device"));
    }

  protected:
    // QIODevice leaves this function pure, so it has to be defined although the device is opened
    // for writing only.
    qint64 readData(char*, qint64) override { return -1; }
    // With -1 the very first write() fails as a whole, so the caller meets an error and not a
    // short count.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// Takes the CSV, and empties the log file at the first write, as a failed save that the
// calculator cut back to nothing would.
class CuttingDevice : public QBuffer {
  public:
    // Takes the path of the log to cut, which has to be the log being exported, and opens itself
    // for writing like RefusingDevice.
    explicit CuttingDevice(QString log) : log_(std::move(log)) { open(QIODevice::WriteOnly); }
    // Turns true once the log has really been emptied. The test checks it, since without the cut
    // an export that succeeds would prove nothing.
    bool cut = false;

  protected:
    // Runs in the middle of the export, when the history is open and its first text comes out. The
    // text still goes into the buffer and the write succeeds, so the failure the test waits for
    // can come only from the log.
    qint64 writeData(const char* data, qint64 length) override {
        // Keeps the cut to one time. If the resize fails, cut stays false and the next write tries
        // again.
        if (!cut)
            cut = QFile::resize(log_, 0);
        return QBuffer::writeData(data, length);
    }

  private:
    QString log_;
};

// Gives the CSV of the rows the history shows now, with its filter and order. A failure ends the
// program through qFatal, because QVERIFY and QCOMPARE return without a value and so do not fit a
// function that returns one.
QByteArray Csv(LogHistory& history) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // WriteCsv gives a text only when it fails; an empty optional means that the whole CSV was
    // taken.
    if (const std::optional<QString> failure = WriteCsv(history, out))
        qFatal("CSV not written: %s", qPrintable(*failure));
    return out.data();
}

} // namespace

// Qt Test calls initTestCase first and then the slots in the order declared. A slot with a partner
// ending in _data runs once for each row the partner adds, and QFETCH reads the row's values by
// column name and type.
class CsvExportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void smallLogExactly();
    void mixedLogExactly();
    void mixedLogViews_data();
    void mixedLogViews();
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
    void logCutBackWhileExported();
    void command_data();
    void command();
};

// Central European time on every machine, so that the saves in its spring-forward gap and its
// autumn fold come out the same everywhere. TZ is read this way on POSIX systems only.
void CsvExportTest::initTestCase() {
    if (!ZonePinned)
        return;
    // In this POSIX form CET-1 is one hour ahead of UTC. Summer time starts on the last Sunday of
    // March at 2:00 and ends on the last Sunday of October at 3:00, which in 2024 are 31 March and
    // 27 October.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // qputenv changes the environment only; tzset makes the C library read TZ again, so that later
    // conversions use the new zone.
    tzset();
}

// The fixture ends in bytes that make no whole record and has a damaged one among its 13. open()
// has to succeed all the same, and the notices about both are the command's business, not
// WriteCsv's.
void CsvExportTest::smallLogExactly() {
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    QCOMPARE(Csv(history), Fixture(QStringLiteral("small-log.csv")));
}

// Every shape of slot at once (history/makelogs.py): the command's CSV, byte for byte.
void CsvExportTest::mixedLogExactly() {
    if (!ZonePinned)
        QSKIP("the dates of this log depend on the time zone");
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const QString log = FixturePath(QStringLiteral("history/mixed-log.dat"));
    // Leftover bytes and damaged records are worth a message but do not make the export fail, so
    // the status is 0.
    QCOMPARE(RunCsvCommand(log, out, err), 0);
    QCOMPARE(out.data(), Fixture(QStringLiteral("history/mixed-log.csv")));
    // The order of the messages is fixed: first the partial end, then the damaged records. The 51
    // counts whole records, the damaged ones included, and not the 20 bytes left over.
    QCOMPARE(err.data(), "mtbe-history: " + log.toUtf8() +
                             ": the last 20 bytes are not a whole record and are left out\n"
                             "mtbe-history: " +
                             log.toUtf8() +
                             ": 11 of 51 records look damaged (see the Check column)\n");
}

// Each row is one setting of filter and order, and its name is also the key to its CSV in the
// fixture. A renamed row is therefore not found there until the fixture's marker line has the new
// name.
void CsvExportTest::mixedLogViews_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("label");  // HistoryFilter::Label
    QTest::addColumn<int>("column"); // HistoryColumn; -1: newest save first
    QTest::addColumn<int>("order");  // Qt::SortOrder

    // Enum values travel as int, which Qt Test can store in a column as it is and which ShowView
    // takes.
    constexpr int Any = static_cast<int>(HistoryFilter::Label::Any);
    constexpr int Required = static_cast<int>(HistoryFilter::Label::Required);
    constexpr int NotRequired = static_cast<int>(HistoryFilter::Label::NotRequired);
    // A null date leaves its end of the range open, as the rows with only a first or only a last
    // day use it.
    const QDate none;
    // clang-format off
    QTest::newRow("newest first")                   << QString()         << none              << none              << Any         << -1 << 0;
    QTest::newRow("name e")                         << QStringLiteral("e")   << none          << none              << Any         << -1 << 0;
    // Capitals on purpose: the name filter ignores case, and filteredRowsOnly finds the tank
    // Premium with the same text.
    QTest::newRow("name PREM")                      << QStringLiteral("PREM") << none         << none              << Any         << -1 << 0;
    QTest::newRow("name x1b, an escape")            << QStringLiteral("x1b") << none          << none              << Any         << -1 << 0;
    QTest::newRow("dates 5 to 8 March 2024")        << QString()         << QDate(2024, 3, 5) << QDate(2024, 3, 8) << Any         << -1 << 0;
    // In the pinned zone this day has only 23 hours, as clocks go from 2:00 to 3:00, so the lower
    // end of the range falls on the day of the gap.
    QTest::newRow("dates from 31 March 2024")       << QString()         << QDate(2024, 3, 31) << none             << Any         << -1 << 0;
    QTest::newRow("dates to 6 March 2024")          << QString()         << none              << QDate(2024, 3, 6) << Any         << -1 << 0;
    QTest::newRow("label required")                 << QString()         << none              << none              << Required    << -1 << 0;
    QTest::newRow("label not required")             << QString()         << none              << none              << NotRequired << -1 << 0;
    QTest::newRow("name e, label, dates of 2024")   << QStringLiteral("e")   << QDate(2024, 1, 1) << QDate(2024, 12, 31) << Required << -1 << 0;
    // The one row that joins a filter with a chosen sort column, to show that the two work
    // together. Its last number, 1, is Qt::DescendingOrder.
    QTest::newRow("label required, by tank, down")  << QString()         << none              << none              << Required    << static_cast<int>(HistoryColumn::Tank) << 1;
    // clang-format on
    for (int column = 0; column < HistoryColumnCount; ++column) {
        // 0 is Qt::AscendingOrder and 1 is Qt::DescendingOrder, so each column adds two rows.
        for (const int order : {0, 1}) {
            const QString title = ColumnTitle(static_cast<HistoryColumn>(column));
            // The row name contains the column's title. A new title therefore changes the marker
            // that mixedLogViews looks for, and the fixture has to follow.
            QTest::newRow(qPrintable(QStringLiteral("sorted by %1, %2")
                                         .arg(title, order ? QStringLiteral("descending")
                                                           : QStringLiteral("ascending"))))
                << QString() << none << none << Any << column << order;
        }
    }
}

// Each view's CSV as kept in history/mixed-log-views.csv, after a line "# " and its row name.
// With MTBE_VIEWS_OUT naming a file, each view is also appended there in that form, so the
// fixture can be made again after a change meant to alter it (docs/architecture.md says how).
void CsvExportTest::mixedLogViews() {
    QFETCH(QString, name);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, label);
    QFETCH(int, column);
    QFETCH(int, order);
    if (!ZonePinned)
        QSKIP("the dates of this log depend on the time zone");

    // A new history for each row, so that no filter or order is carried over from the row before.
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("history/mixed-log.dat"))));
    ShowView(history, name, from, to, label, column, order);

    const QByteArray views = Fixture(QStringLiteral("history/mixed-log-views.csv"));
    // The line end belongs to the marker. Without it "# name e" would also match the start of "#
    // name e, label, dates of 2024", and the wrong view could be compared.
    const QByteArray marker = QByteArray("# ") + QTest::currentDataTag() + "\r\n";
    const qsizetype start = views.indexOf(marker);
    // A view that is not in the fixture fails here by name; with -1 as its start, the cut below
    // would take some other text.
    QVERIFY2(start >= 0, QTest::currentDataTag());
    // Finds the line feed that ends this view's last line, just before the next marker. This
    // relies on no CSV line starting with "# ".
    const qsizetype end = views.indexOf("\n# ", start);
    // Cuts out the text after the marker up to and including that line feed. With start 100, a
    // marker of 10 bytes and end 500, it takes 391 bytes from 110, so byte 500 is the last. The
    // last view has no marker after it, and a length of -1 takes all the rest.
    const QByteArray expected =
        views.mid(start + marker.size(), end < 0 ? -1 : end + 1 - start - marker.size());
    const QByteArray csv = Csv(history);
    // Comes before the comparison, so that a view that differs from the old fixture is still
    // written out although its row then fails.
    if (const QString out = qEnvironmentVariable("MTBE_VIEWS_OUT"); !out.isEmpty()) {
        // Append gathers the views of successive rows in one file. A file left by an earlier run
        // would be added to as well, so start without one.
        QFile kept(out);
        QVERIFY(kept.open(QIODevice::Append) &&
                kept.write(marker + csv) == marker.size() + csv.size());
    }
    QCOMPARE(csv, expected);
}

// The column "line" holds the record's start up to the comma after the name; namesInFields adds
// the rest, which is the same for all rows.
void CsvExportTest::namesInFields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("line");

    // clang-format off
    QTest::newRow("comma")                                      << QStringLiteral("Diesel, north")  << QByteArray("2024-04-11T16:45:30,\"Diesel, north\",");
    QTest::newRow("double quotes")                              << QStringLiteral("Super \"98\"")   << QByteArray("2024-04-11T16:45:30,\"Super \"\"98\"\"\",");
    // The inner quotes are doubled first and the whole is then put in quotes: "A",B becomes
    // ""A"",B and then """A"",B".
    QTest::newRow("quote and comma")                            << QStringLiteral("\"A\",B")        << QByteArray("2024-04-11T16:45:30,\"\"\"A\"\",B\",");
    QTest::newRow("accents and euro sign")                      << QStringLiteral("Café Ölmühle €") << QByteArray("2024-04-11T16:45:30,Café Ölmühle €,");
    // This letter is byte FF in Windows-1252, the highest there is, and it has to come back as a
    // letter, in UTF-8.
    QTest::newRow("the last Windows-1252 letter")               << QStringLiteral("Tank ÿ")         << QByteArray("2024-04-11T16:45:30,Tank ÿ,");
    QTest::newRow("leading spaces kept, trailing ones removed") << QStringLiteral("  Regular  ")    << QByteArray("2024-04-11T16:45:30,  Regular,");
    // The log stores names in Windows-1252, which has no such sign, so a question mark is already
    // in the record before the export reads it.
    QTest::newRow("outside Windows-1252")                       << QStringLiteral("Tank ∑")         << QByteArray("2024-04-11T16:45:30,Tank ?,");
    QTest::newRow("empty name")                                 << QString()                        << QByteArray("2024-04-11T16:45:30,,");
    // clang-format on
}

void CsvExportTest::namesInFields() {
    QFETCH(QString, name);
    QFETCH(QByteArray, line);

    QTemporaryDir folder;
    // The six numbers are in file order, but the CSV has an order of its own: gallons remaining
    // 200, delivered 800, then the percentages 0.00, 5.00 and 1.00, and the refills 1 only after
    // YES.
    const QByteArray log = Bytes({Record(name.toStdString(), Saved, {1, 800, 200, 5, 1, 0})});
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    // Lines end in CR LF, so a split at the line feed leaves the carriage return on each line;
    // that is why the expected lines end in \r.
    const QList<QByteArray> lines = Csv(history).split('\n');
    QCOMPARE(lines.size(), 3); // header, the record, nothing after the last CR LF
    // A log of one record is a save cut short.
    QCOMPARE(lines[1],
             line + "200,800,0.00,5.00,1.00,YES,1,1,1,incomplete save: 1 of 4 records,1,1\r");
}

void CsvExportTest::fields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    // clang-format off
    QTest::newRow("plain")                            << QStringLiteral("Regular 1") << QStringLiteral("Regular 1");
    QTest::newRow("empty")                            << QString()                   << QString();
    QTest::newRow("comma")                            << QStringLiteral("a,b")       << QStringLiteral("\"a,b\"");
    QTest::newRow("quote")                            << QStringLiteral("a\"b")      << QStringLiteral("\"a\"\"b\"");
    // One quote becomes four: it is doubled, and the field gets a quote at each end.
    QTest::newRow("only a quote")                     << QStringLiteral("\"")        << QStringLiteral("\"\"\"\"");
    QTest::newRow("line feed")                        << QStringLiteral("a\nb")      << QStringLiteral("\"a\nb\"");
    QTest::newRow("carriage return")                  << QStringLiteral("a\rb")      << QStringLiteral("\"a\rb\"");
    // CsvField leaves spaces alone. The trailing spaces missing in namesInFields are lost on the
    // way through the log, not here.
    QTest::newRow("spaces at both ends kept")         << QStringLiteral(" a b ")     << QStringLiteral(" a b ");
    QTest::newRow("semicolon and tab need no quotes") << QStringLiteral("a;b\tc")    << QStringLiteral("a;b\tc");
    // clang-format on
}

// Calls CsvField directly, because a line feed or carriage return in a tank name is escaped before
// it becomes a field and could not test the quoting.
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
    // The guard comes before the quoting, so the apostrophe stands inside the quotes and is the
    // first character of the cell once the CSV is read.
    QTest::newRow("a function call")                        << QStringLiteral("=HYPERLINK(\"x\")") << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("plus sign")                              << QStringLiteral("+A1")               << QByteArray("'+A1");
    QTest::newRow("minus sign")                             << QStringLiteral("-Regular")          << QByteArray("'-Regular");
    QTest::newRow("a name that reads as a negative number") << QStringLiteral("-3")                << QByteArray("'-3");
    QTest::newRow("at sign")                                << QStringLiteral("@SUM(1)")           << QByteArray("'@SUM(1)");
    // The escape is made before the guard looks at the name. The text then starts with a
    // backslash, which needs no apostrophe.
    QTest::newRow("tab first, shown escaped")               << QStringLiteral("\tTank")            << QByteArray("\\x09Tank");
    QTest::newRow("carriage return first, shown escaped")   << QStringLiteral("\rTank")            << QByteArray("\\x0DTank");
    QTest::newRow("formula and comma, quoted as well")      << QStringLiteral("=1,2")              << QByteArray("\"'=1,2\"");
    QTest::newRow("equals sign inside")                     << QStringLiteral("A=1")               << QByteArray("A=1");
    QTest::newRow("minus sign inside")                      << QStringLiteral("Mid-grade")         << QByteArray("Mid-grade");
    // Only the first character decides, so a space in front leaves the name as it is.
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
    // Everything after the header's line end, not just one line, so the comparison also fails if
    // anything follows the record.
    const QByteArray record = csv.mid(csv.indexOf("\r\n") + 2);
    QCOMPARE(record,
             "2024-04-11T16:45:30," + field +
                 ",200,800,0.00,5.00,1.00,YES,1,1,1,incomplete save: 1 of 4 records,1,1\r\n");
}

void CsvExportTest::formulaSafe_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");

    // clang-format off
    QTest::newRow("tab first")             << QStringLiteral("\tA")  << QStringLiteral("'\tA");
    QTest::newRow("carriage return first") << QStringLiteral("\rA")  << QStringLiteral("'\rA");
    // Unlike a tab or a carriage return, a line feed at the start gets no apostrophe.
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
    // The name and the refills are both -3, so one line shows both rules: the tank is written '-3
    // as text, and the refills stay -3 as a number.
    const QByteArray log = Bytes({Record("-3", Saved, {-3, -0.5f, -1, 5, 1, 0})});
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    const QList<QByteArray> lines = Csv(history).split('\n');
    QCOMPARE(lines[1], QByteArray("2024-04-11T16:45:30,'-3,-1,-0.5,0.00,5.00,1.00,YES,-3,1,1,"
                                  "incomplete save: 1 of 4 records,-3,1\r"));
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
    // The braces build the command's options from the one flag. The other calls leave this
    // argument out.
    QCOMPARE(RunCsvCommand(FixturePath(QStringLiteral("small-log.dat")), out, err, {asked}), 0);
    QVERIFY2(out.data().startsWith(start), out.data().left(20));
    // "Saved,Tank," is 11 bytes, so this skips 14 - 11 = 3 bytes of byte order mark when it was
    // asked for, and 0 when not. The rest has to equal the fixture in both cases.
    QCOMPARE(out.data().mid(start.size() - 11), Fixture(QStringLiteral("small-log.csv")));
}

void CsvExportTest::filteredRowsOnly() {
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    history.setNameFilter(QStringLiteral("PREM"));
    const QList<QByteArray> lines = Csv(history).split('\n');
    // The header, two records and the empty piece after the last line end. The records come newest
    // save first, May before March.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith("Saved,Tank,"));
    QCOMPARE(
        lines[1],
        QByteArray("2024-05-02T06:30:00,Premium,0,0,0.00,0.00,less than 0.6,NO,0,4,11,,0,0\r"));
    QCOMPARE(lines[2],
             QByteArray("2024-03-04T07:15:03,Premium,200,800,0.00,5.00,1.00,YES,1,1,2,,1,1\r"));
}

void CsvExportTest::refusedWrite() {
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    RefusingDevice out;
    // The reason has to be the device's own error text, unchanged; the command below puts its own
    // words around it.
    const std::optional<QString> failure = WriteCsv(history, out);
    QVERIFY(failure);
    QCOMPARE(*failure, QStringLiteral("No space left on device"));

    QBuffer err;
    err.open(QIODevice::WriteOnly);
    // The same device serves again, as it refuses each write alike. Here the failure has to become
    // status 1 and a message.
    QCOMPARE(RunCsvCommand(FixturePath(QStringLiteral("small-log.dat")), out, err), 1);
    QVERIFY(err.data().contains("cannot write the CSV"));
    QVERIFY(err.data().contains("No space left on device"));
}

// The calculator cuts log.dat back after a failed save; an export that meets the shorter
// file says so instead of ending as if the CSV were whole.
void CsvExportTest::logCutBackWhileExported() {
    QByteArray log;
    for (int i = 0; i < 20'000; ++i) // more than the reader takes at once
        log += Bytes({Record("Premium", Saved.addSecs(i), {1, 800, 200, 5, 1, 0})});
    QTemporaryDir folder;
    const QString path = WriteLog(folder.path(), log);
    CuttingDevice out(path);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    // The device took all the text it was given, so status 1 can come only from noticing that the
    // log ended too early.
    QCOMPARE(RunCsvCommand(path, out, err), 1);
    QVERIFY(out.cut);
    // The path appears twice: once from the command's own opening words and once in the reason it
    // passes on.
    QCOMPARE(err.data(), "mtbe-history: cannot write the CSV of " + path.toUtf8() + ": " +
                             path.toUtf8() + " became shorter while it was exported\n");
}

void CsvExportTest::command_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("messages");
    QTest::addColumn<int>("lines");

    // One whole record, the base that the rows below lengthen with a part of a record or a damaged
    // slot.
    const QByteArray record = Bytes({Record("Premium", Saved, {1, 800, 200, 5, 1, 0})});
    // clang-format off
    QTest::newRow("whole records")             << record                                     << 0 << QByteArrayList{}                                                              << 2;
    // An empty file is a valid log without deliveries: the header alone, no message and status 0.
    QTest::newRow("empty log")                 << QByteArray()                               << 0 << QByteArrayList{}                                                              << 1;
    QTest::newRow("partial record at the end") << record + record.left(20)                   << 0 << QByteArrayList{"the last 20 bytes are not a whole record and are left out\n"} << 2;
    // A damaged slot still gets its row, so there are 3 lines: the header, the good record and the
    // damaged one.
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
    // Counts line ends, the header's included, so a last line without its CR LF would be missed in
    // the count and fail.
    QCOMPARE(out.data().count("\r\n"), lines);
    QByteArray expected;
    for (const QByteArray& message : messages)
        expected += "mtbe-history: " + path.toUtf8() + ": " + message;
    // An exact comparison, so a log without anything to report must leave the error output empty.
    QCOMPARE(err.data(), expected);
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(CsvExportTest)
#include "tst_csvexport.moc"
