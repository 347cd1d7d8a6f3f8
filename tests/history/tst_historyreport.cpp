#include "history/historycolumns.h"
#include "history/historyreport.h"
#include "history/loghistory.h"
#include "tests/history/logfiles.h"
#include "tests/support/fixture.h"
#include "tests/support/pdfreadback.h"

#include "startup/defaultface.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace mtbe;
using namespace mtbe::test;

namespace {

const QDateTime PrintedAt(QDate(2025, 1, 6), QTime(14, 5));

// A PDF printer at the resolution and on the paper of a real print, Letter as in the US.
class PdfPaper {
  public:
    explicit PdfPaper(const QString& path) : printer(QPrinter::HighResolution) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::Letter));
    }
    QPrinter printer;
};

// The text of a row as the window's cells hold it, empty cells left out, as a reader of the
// paper reads across: the printout must say what the window says.
QString WindowRowText(const HistoryRow& row) {
    QStringList cells;
    for (int c = 0; c < HistoryColumnCount; ++c) {
        const QString cell = CellText(row, static_cast<HistoryColumn>(c), DateForm::Regional);
        if (!cell.isEmpty())
            cells << cell;
    }
    return cells.join(u' ');
}

// The lines of text as a reader reads them. Blank lines are left out: pdftotext puts one
// between rows that stand further apart than their face's height, which depends on the face.
QStringList Simplified(const QStringList& lines) {
    QStringList simple;
    for (const QString& line : lines)
        if (const QString text = line.simplified(); !text.isEmpty())
            simple << text;
    return simple;
}

// `saves` exits of four tanks each, a day apart; the tank names carry their save's number so
// that a reader of the paper can tell which save a row belongs to.
QByteArray LogOfSaves(int saves) {
    QByteArray log;
    for (int save = 1; save <= saves; ++save) {
        const QDateTime saved = At(2024, 1, 1, 7, 0, 0).addDays(save);
        for (int tank = 1; tank <= 4; ++tank) {
            const float delivered = tank == 2 ? 15 : 0; // one tank a save gets fuel with MTBE
            log +=
                Bytes({Record(QStringLiteral("Save %1 tank %2").arg(save).arg(tank).toStdString(),
                              saved.addSecs(tank), {3, 800, 200, 5, 1.5f, delivered})});
        }
    }
    return log;
}

} // namespace

class HistoryReportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void everyPageHeadedAndNumbered();
    void rowsSayWhatTheWindowSays();
    void shownRowsDescribed_data();
    void shownRowsDescribed();
    void landscapeWhenTheColumnsNeedIt_data();
    void landscapeWhenTheColumnsNeedIt();
    void pageRangeOnly();
    void unwritableDestination();
};

void HistoryReportTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseProportionalDefaultFace();
}

// 120 saves fill several pages: each page has the heading, the column titles and its number
// of all, and the four rows of a save are always on one page.
void HistoryReportTest::everyPageHeadedAndNumbered() {
    QTemporaryDir folder;
    const QString log = WriteLog(folder.path(), LogOfSaves(120));
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    LogHistory history;
    QVERIFY(history.open(log));
    PdfPaper paper(pdf);
    paper.printer.setDocName(ReportDocumentName(log));
    QCOMPARE(PrintHistoryReport(history, paper.printer, PrintedAt), std::nullopt);

    const QList<QStringList> pages = PdfPageLines(pdf);
    QVERIFY2(pages.size() > 3, qPrintable(QString::number(pages.size())));
    QCOMPARE(PdfPageCount(pdf), pages.size());
    QCOMPARE(PdfInfoField(pdf, QStringLiteral("Title")),
             QStringLiteral("MTBE delivery history \u2013 log.dat"));
    const QRegularExpression tank(QStringLiteral(" Save (\\d+) tank (\\d) "));
    QMap<int, QList<int>> pagesOfSave;
    int rows = 0;
    for (int page = 0; page < pages.size(); ++page) {
        const QStringList lines = Simplified(pages[page]);
        const QString text = pages[page].join(u'\n');
        QCOMPARE(lines.value(0).section(u' ', 0, 2), QStringLiteral("MTBE Delivery History"));
        QVERIFY2(lines.contains(QStringLiteral("log.dat in %1")
                                    .arg(QDir::toNativeSeparators(QFileInfo(log).absolutePath()))),
                 qPrintable(text));
        QVERIFY2(lines.contains(QStringLiteral(
                     "Rows shown: all tanks, all dates, label any; newest save first")),
                 qPrintable(text));
        QVERIFY2(lines.contains(QStringLiteral("Printed 1/6/25 2:05 PM")), qPrintable(text));
        QVERIFY2(lines.contains(QStringLiteral("Gallons Gallons % MTBE % % Refill")),
                 qPrintable(text));
        QCOMPARE(lines.back(), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size()));
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = tank.match(line);
            if (!match.hasMatch())
                continue;
            ++rows;
            QList<int>& on = pagesOfSave[match.captured(1).toInt()];
            if (!on.contains(page))
                on << page;
        }
    }
    QCOMPARE(rows, 480);
    for (auto save = pagesOfSave.cbegin(); save != pagesOfSave.cend(); ++save)
        QVERIFY2(save.value().size() == 1,
                 qPrintable(QStringLiteral("save %1 is split over pages").arg(save.key())));
}

// Every row of the small log, damaged, cut-short and "Incalculable" ones among them, reads
// on paper as the window's cells read, in the window's order.
void HistoryReportTest::rowsSayWhatTheWindowSays() {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    PdfPaper paper(pdf);
    QCOMPARE(PrintHistoryReport(history, paper.printer, PrintedAt), std::nullopt);

    QStringList expected;
    QVERIFY(history.forEachRow([&](const HistoryRow& row) {
        expected << WindowRowText(row);
        return true;
    }));
    QVERIFY(expected.filter(QStringLiteral("Incalculable")).size() == 2);
    QVERIFY(expected.filter(QStringLiteral("less than 0.6")).size() == 7);
    const QStringList lines = Simplified(PdfTextLines(pdf));
    const QString text = lines.join(u'\n');
    QCOMPARE(PdfPageCount(pdf), 1);
    const qsizetype first = lines.indexOf(expected.front());
    QVERIFY2(first > 0, qPrintable(text));
    QCOMPARE(lines.mid(first, expected.size()), expected);
    QCOMPARE(lines.back(), QStringLiteral("Page 1 of 1"));
}

void HistoryReportTest::shownRowsDescribed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("column"); // -1: newest save first
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("deliveriesOnly");
    QTest::addColumn<QString>("line");

    const QDate none;
    constexpr int Any = static_cast<int>(HistoryFilter::Label::Any);
    constexpr int Yes = static_cast<int>(HistoryFilter::Label::Required);
    constexpr int No = static_cast<int>(HistoryFilter::Label::NotRequired);
    const int refills = static_cast<int>(HistoryColumn::Refills);
    // clang-format off
    QTest::newRow("nothing set")      << QString()             << none               << none                << Any << -1      << 0 << false << "all tanks, all dates, label any; newest save first";
    QTest::newRow("everything set")   << QStringLiteral("prem") << QDate(2024, 3, 1) << QDate(2024, 12, 31) << Yes << refills << 1 << false << "tank names holding \"prem\", 2024-03-01 to 2024-12-31, label yes; sorted by Refill estimate, descending";
    QTest::newRow("from a day on")    << QString()             << QDate(2024, 4, 11) << none                << No  << -1      << 0 << false << "all tanks, from 2024-04-11, label no; newest save first";
    QTest::newRow("deliveries only")  << QString()             << none               << none                << Any << -1      << 0 << true << "all tanks, all dates, label any, deliveries only; newest save first";
    QTest::newRow("up to a day")      << QString()             << none               << QDate(2024, 4, 11)  << Any << 0       << 0 << false << "all tanks, to 2024-04-11, label any; sorted by Saved, ascending";
    // clang-format on
}

// The printout says which rows it shows: a page of a filtered history must not pass for the
// whole log.
void HistoryReportTest::shownRowsDescribed() {
    QFETCH(QString, name);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, label);
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(bool, deliveriesOnly);
    QFETCH(QString, line);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    ShowView(history, name, from, to, label, column, order);
    if (deliveriesOnly) {
        HistoryFilter filter = history.filter();
        filter.deliveriesOnly = true;
        history.setFilter(filter);
    }
    PdfPaper paper(pdf);
    QCOMPARE(PrintHistoryReport(history, paper.printer, PrintedAt), std::nullopt);
    const QStringList lines = Simplified(PdfTextLines(pdf));
    QVERIFY2(lines.contains(QStringLiteral("Rows shown: ") + line), qPrintable(lines.join(u'\n')));
}

void HistoryReportTest::landscapeWhenTheColumnsNeedIt_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("pageSize");

    const logrecord plain = Record("Regular 1", At(2024, 3, 4, 7, 15, 2), {9, 200, 800, 5, 4, 0});
    logrecord damaged =
        Record("A name of twenty ch.", At(2024, 3, 4, 7, 15, 2), {9, 200, 800, 5, 4, 0});
    damaged.deliveredpct = std::numeric_limits<float>::infinity();
    // clang-format off
    QTest::newRow("whole saves fit upright")                 << Bytes({plain, plain, plain, plain}) << "612 x 792";
    QTest::newRow("a long Check text turns the page")        << Bytes({damaged})                    << "792 x 612";
    // clang-format on
}

void HistoryReportTest::landscapeWhenTheColumnsNeedIt() {
    QFETCH(QByteArray, log);
    QFETCH(QString, pageSize);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), log)));
    PdfPaper paper(pdf);
    QCOMPARE(PrintHistoryReport(history, paper.printer, PrintedAt), std::nullopt);
    QVERIFY2(PdfInfoField(pdf, QStringLiteral("Page size")).startsWith(pageSize),
             qPrintable(PdfInfoField(pdf, QStringLiteral("Page size"))));
    // Every column whole: the widest line is inside the paper's width.
    const PdfTextExtent extent = PdfFirstPageTextExtent(pdf);
    QVERIFY2(extent.right < extent.pageWidth && extent.left > 0,
             qPrintable(QStringLiteral("%1 to %2 of %3")
                            .arg(extent.left)
                            .arg(extent.right)
                            .arg(extent.pageWidth)));
}

// Pages 2 to 2 of the print dialog: one sheet, which still says where it belongs.
void HistoryReportTest::pageRangeOnly() {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    LogHistory history;
    QVERIFY(history.open(WriteLog(folder.path(), LogOfSaves(60))));
    // How many pages the whole report takes depends on the face's height.
    const QString whole = folder.filePath(QStringLiteral("whole.pdf"));
    PdfPaper allPages(whole);
    QCOMPARE(PrintHistoryReport(history, allPages.printer, PrintedAt), std::nullopt);
    const int pageCount = PdfPageCount(whole);
    QVERIFY2(pageCount >= 3, qPrintable(QString::number(pageCount)));

    PdfPaper paper(pdf);
    paper.printer.setPrintRange(QPrinter::PageRange);
    paper.printer.setFromTo(2, 2);
    QCOMPARE(PrintHistoryReport(history, paper.printer, PrintedAt), std::nullopt);
    const QList<QStringList> pages = PdfPageLines(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = Simplified(pages.front());
    QCOMPARE(lines.back(), QStringLiteral("Page 2 of %1").arg(pageCount));
    QVERIFY2(!lines.contains(QStringLiteral("Save 1 tank 1")), "page 1's rows are not on it");
}

void HistoryReportTest::unwritableDestination() {
    QTemporaryDir folder;
    LogHistory history;
    QVERIFY(history.open(FixturePath(QStringLiteral("small-log.dat"))));
    PdfPaper paper(folder.path()); // a folder, not a file
    const std::optional<PrintFailure> failure =
        PrintHistoryReport(history, paper.printer, PrintedAt);
    QVERIFY(failure);
    QCOMPARE(failure->kind, PrintFailure::Kind::PrinterRefused);
    QCOMPARE(failure->reason, QStringLiteral("the print job could not be started"));
}

QTEST_MAIN(HistoryReportTest)
#include "tst_historyreport.moc"
