// Measures the history window on generated logs. The parent writes each log once, then starts
// itself per run as a child that opens the window and times it; the child's peak resident
// memory comes from the starter peakrun (bench/support), so every size is measured in a fresh
// process.

#include "bench/support/childrun.h"
#include "history/historycolumns.h"
#include "history/historyreport.h"
#include "history/historytablemodel.h"
#include "history/historywindow.h"
#include "startup/defaultface.h"
#include "storage/deliverylog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using mtbe::bench::Median;
using Clock = std::chrono::steady_clock;

// The double-based duration keeps fractions of a millisecond, which the quicker steps need.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Four tanks per exit, an exit every eight hours from 2000 on, numbers that vary.
void WriteLog(const QString& path, qint64 records) {
    // Encoded once before the loop; record i takes name i % 4, so four records in a row make up
    // one exit.
    const std::array<std::string, 4> names{mtbe::LogName("Regular 1"), mtbe::LogName("Premium"),
                                           mtbe::LogName("Mid-grade"), mtbe::LogName("Diesel")};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    for (qint64 i = 0; i < records; ++i) {
        mtbe::logrecord record;
        // A day count: the whole-number division i / 4 gives the exit, a third of a day apart, and
        // i % 4 puts its tanks one second apart. Record 13 belongs to exit 3, so it gets 36526 + 1
        // day + 1 second.
        record.savedat = 36526.0 + static_cast<double>(i / 4) / 3.0 + (i % 4) / 86400.0;
        record.tankname = names[static_cast<std::size_t>(i % 4)];
        record.refills = static_cast<float>(i % 13);
        record.gallonsdelivered = static_cast<float>(500 + i % 4000);
        record.gallonsremaining = static_cast<float>(100 + i % 900);
        record.beforepct = static_cast<float>(i % 1500) / 100.0f;
        // Runs from 0.00 to 6.99, so both label answers occur: of each 700 records, the first 60
        // lie below the 0.6 at which csvfloor prints YES.
        record.afterpct = static_cast<float>(i % 700) / 100.0f;
        record.deliveredpct = static_cast<float>(i % 11) / 10.0f;
        block += mtbe::EncodeLogRecord(record);
        // Records are gathered into blocks of about 1 MiB. The second condition writes the last,
        // partly filled block. With no records the loop never runs, and opening the file has
        // already left it empty, as the empty log needs.
        if (block.size() >= (1 << 20) || i + 1 == records) {
            if (file.write(block) != block.size())
                qFatal("cannot write %s", qPrintable(path));
            block.clear();
        }
    }
}

// The child: from the start of main to the end of the table's first paint, then scrolling
// and filtering on the shown window. Prints name=value pairs in milliseconds.
class FirstPaintWatch : public QObject {
  public:
    explicit FirstPaintWatch(Clock::time_point start) : start_(start) {}
    // Negative until the first paint has been timed; the event filter tests it and Child prints
    // it.
    double firstPaint = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && firstPaint < 0) {
            // firstPaint is still negative until the timer fires, so without this a second paint
            // in between would start a second timer.
            watched->removeEventFilter(this);
            // The filter sees the paint event before the viewport handles it. A zero timer fires
            // once control is back in the event loop, so the time taken there includes the drawing
            // itself. The exit then ends app.exec() in Child.
            QTimer::singleShot(0, this, [this] {
                firstPaint = MillisecondsSince(start_);
                QCoreApplication::exit(0);
            });
        }
        // Lets the event go on to the viewport; returning true would swallow the paint being
        // measured.
        return false;
    }

  private:
    Clock::time_point start_;
};

// The start time comes from main, so first_paint includes constructing QApplication, while open
// covers the window's constructor alone.
int Child(int argc, char** argv, Clock::time_point start) {
    QApplication app(argc, argv);
    const Clock::time_point constructing = Clock::now();
    mtbe::HistoryWindow window(QString::fromLocal8Bit(argv[2]));
    const double construction = MillisecondsSince(constructing);
    // Found by object name, so the window must keep a QTableView called "table".
    auto* table = window.findChild<QTableView*>(QStringLiteral("table"));
    FirstPaintWatch watch(start);
    // Must be in place before show(), or the first paint could pass unseen. The viewport is
    // watched because a table view draws its cells there.
    table->viewport()->installEventFilter(&watch);
    // A fixed size keeps the area to paint the same from one log size to the next.
    window.resize(1280, 1000);
    window.show();
    // Returns when the watch calls exit. The window stays open, and the steps below run as direct
    // calls with no event loop.
    app.exec();

    // repaint() draws before it returns, where update() would merely queue a paint, so each figure
    // holds the step and the drawing of its result.
    const auto timed = [&](auto&& step) {
        const Clock::time_point begin = Clock::now();
        step();
        table->viewport()->repaint();
        return MillisecondsSince(begin);
    };
    const double toEnd = timed([&] { table->scrollToBottom(); });
    const double toMiddle = timed(
        [&] { table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2); });
    std::vector<double> pages;
    for (int i = 0; i < 50; ++i)
        pages.push_back(timed([&] {
            // The pages start from the middle, where the step before left the scroll bar; on an
            // empty log nothing moves.
            table->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        }));
    // The first filter or sort reads the slots' keys; the ones after it reuse them.
    mtbe::HistoryTableModel& model = window.model();
    const double filter = timed([&] { model.setNameFilter(QStringLiteral("prem")); });
    const double unfilter = timed([&] { model.setNameFilter(QString()); });
    const double nameAgain = timed([&] { model.setNameFilter(QStringLiteral("reg")); });
    // How much falls in this range depends on the log: at three exits a day, 10,000 records end in
    // April 2002, before it begins, while 100,000 reach October 2022.
    mtbe::HistoryFilter dates;
    dates.from = QDate(2005, 1, 1);
    dates.to = QDate(2010, 12, 31);
    const double dateFilter = timed([&] { model.setFilter(dates); });
    mtbe::HistoryFilter label;
    label.label = mtbe::HistoryFilter::Label::Required;
    const double labelFilter = timed([&] { model.setFilter(label); });
    // Sets an empty filter before the sorts; its time is dropped.
    timed([&] { model.setFilter({}); });
    std::vector<double> sorts;
    int slowest = 0;
    for (int column = 0; column < mtbe::HistoryColumnCount; ++column) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // The new time is added before the comparison, so the test below holds exactly when
            // this sort is the slowest so far. On a tie the later column wins.
            sorts.push_back(timed([&] { model.sort(column, order); }));
            if (sorts.back() >= *std::max_element(sorts.begin(), sorts.end()))
                slowest = column;
        }
    }
    const double unsort = timed([&] { model.sort(-1); });

    // The names are the keys under which Parent looks the figures up, so a name changed here must
    // change there too.
    std::printf("first_paint=%.2f open=%.2f to_end=%.2f to_middle=%.2f page=%.3f filter=%.2f "
                "unfilter=%.2f name_again=%.2f date=%.2f label=%.2f sort_median=%.2f "
                "sort_max=%.2f sort_max_column=%d unsort=%.2f rows=%d\n",
                watch.firstPaint, construction, toEnd, toMiddle, Median(pages), filter, unfilter,
                nameAgain, dateFilter, labelFilter, Median(sorts),
                *std::max_element(sorts.begin(), sorts.end()), slowest, unsort, model.rowCount());
    return 0;
}

// Hands back the printer it was given, so that it can be set up inside another call. Both the
// report and its floor pass through here and so share format and page size.
QPrinter& PdfPrinterAt(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    return printer;
}

// The print child: "Print..." of a whole log on the PDF printer, from the call to the file
// written, then the floor: as many pages, each a bare QPainter loop of the same number of cells
// of the report's width of text, in the same face.
int PrintChild(int argc, char** argv) {
    QApplication app(argc, argv);
    // Comes before any drawing; the floor below takes its face from QApplication::font().
    mtbe::UseProportionalDefaultFace();
    mtbe::LogHistory history;
    if (!history.open(QString::fromLocal8Bit(argv[2])))
        qFatal("cannot read %s", argv[2]);
    const QString pdf = QDir::temp().filePath(QStringLiteral("history-bench-report.pdf"));
    QPrinter report(QPrinter::HighResolution);
    Clock::time_point begin = Clock::now();
    // A result that tests true means failure. Setting up the printer falls within the measured
    // time.
    if (mtbe::PrintHistoryReport(history, PdfPrinterAt(report, pdf), QDateTime::currentDateTime()))
        qFatal("the report was not printed");
    const double printed = MillisecondsSince(begin);
    // Read now because the floor writes to the same path and replaces the report.
    const qint64 bytes = QFileInfo(pdf).size();

    const qint64 rows = history.rowCount();
    QPrinter floor(QPrinter::HighResolution);
    // The orientation is taken from the report's printer after printing, so a change made by the
    // report carries over to the floor.
    PdfPrinterAt(floor, pdf).setPageOrientation(report.pageLayout().orientation());
    begin = Clock::now();
    QPainter painter(&floor);
    QFont font = QApplication::font();
    font.setPointSizeF(8.5);
    font.setStyleStrategy(QFont::PreferNoShaping); // as the report draws
    painter.setFont(font);
    const qreal line = painter.fontMetrics().lineSpacing() * 1.5;
    // Keeps eight lines of the page free: if 50.6 lines fit, 42 rows go on a page, and row 42
    // opens the second page at the first line again. The result is used as a divisor, so it must
    // not be zero.
    const int rowsPerPage = static_cast<int>(floor.height() / line) - 8;
    for (qint64 row = 0; row < rows; ++row) {
        // Without row > 0 the job would begin with a blank page.
        if (row > 0 && row % rowsPerPage == 0)
            floor.newPage();
        const qreal y = line * static_cast<qreal>(row % rowsPerPage + 1);
        for (int cell = 0; cell < mtbe::HistoryColumnCount; ++cell)
            painter.drawText(QPointF(cell * floor.width() / mtbe::HistoryColumnCount, y),
                             QStringLiteral("800.00"));
    }
    // Ending the painter finishes the PDF, so it has to come before the time is taken.
    painter.end();
    const double floorTime = MillisecondsSince(begin);
    std::printf("print=%.2f floor=%.2f pdf_kb=%.0f rows=%lld\n", printed, floorTime,
                static_cast<double>(bytes) / 1024, static_cast<long long>(rows));
    return 0;
}

// "Print..." of the 10,000 records, each print in a fresh process.
void PrintTable(const QString& work, const char* self, int runs) {
    // Written by Parent's loop over the sizes, which therefore has to run first.
    const QString log = work + QStringLiteral("/log-10000.dat");
    std::vector<double> prints, floors, ratios, peaks, sizes;
    for (int run = 0; run < runs; ++run) {
        const mtbe::bench::ChildRun measured =
            mtbe::bench::RunChild(self, {"--print-child", QFile::encodeName(log).toStdString()});
        if (measured.figures.at("rows") != 10'000)
            qFatal("the report did not print a row per record");
        prints.push_back(measured.figures.at("print"));
        floors.push_back(measured.figures.at("floor"));
        // Report and floor of one process are compared with each other, so a slow spell hits both.
        // The median of these ratios can differ from the ratio of the medians: 100, 200, 300 over
        // 100, 50, 100 gives 3, not 2.
        ratios.push_back(prints.back() / floors.back());
        peaks.push_back(measured.peakMegabytes);
        sizes.push_back(measured.figures.at("pdf_kb"));
    }
    std::printf("\n\"Print...\" of the history to the PDF printer, 10,000 records, each in a fresh "
                "process, medians of %d runs (the floor: a bare QPainter loop of as many cells "
                "in the same face):\n\n"
                "| records | report | floor | report / floor | PDF | peak memory |\n"
                "|---:|---:|---:|---:|---:|---:|\n"
                "| 10000 | %.0f ms | %.0f ms | %.2f | %.0f KB | %.1f MB |\n",
                runs, Median(prints), Median(floors), Median(ratios), Median(sizes), Median(peaks));
    std::fflush(stdout);
}

// The value met most often (the lowest of those met as often): of column numbers, say.
int MostOften(const std::vector<double>& values) {
    std::map<int, int> counts;
    for (const double value : values)
        ++counts[static_cast<int>(value)];
    // The map is sorted by value and max_element returns the first of equals, hence the lowest on
    // a tie: 5, 3, 3, 5 gives 3. The list must not be empty, since the result is dereferenced;
    // Parent makes at least one run.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Lines in a file, so that a CSV that came out short stops the benchmark.
qint64 LineCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    qint64 lines = 0;
    // Reads 1 MiB at a time, so a large CSV is never held whole. Newlines are counted, so a last
    // line cut off before its newline does not count.
    while (!file.atEnd())
        lines += file.read(1 << 20).count('\n');
    return lines;
}

// `mtbe-history --csv` against the floor, by turns on the same logs (read from the page
// cache), each writing its CSV to a file in the work folder. One warm-up round is thrown away.
void CsvTable(const QString& work, int runs) {
    std::printf(
        "\n`mtbe-history --csv LOG > FILE` against a plain loop that reads the log in blocks "
        "and prints each record (bench/history/csvfloor.cpp), medians of %d runs:\n\n"
        "| records | CSV | floor | --csv | --csv / floor (median of pairs) | floor peak "
        "memory | --csv peak memory |\n|---:|---:|---:|---:|---:|---:|---:|\n",
        runs);
    for (const qint64 records : {qint64(10'000), qint64(100'000), qint64(1'000'000)}) {
        const std::string log = (work + QStringLiteral("/log-%1.dat").arg(records)).toStdString();
        const std::string csv = (work + QStringLiteral("/log.csv")).toStdString();
        const std::string errors = (work + QStringLiteral("/csv-errors.log")).toStdString();
        std::vector<mtbe::bench::ProgramRun> floors, exports;
        qint64 csvBytes = 0;
        // Runs one round more than asked for; round 0 is the warm-up.
        for (int run = 0; run <= runs; ++run) {
            // Even rounds start with the floor, odd rounds with the export, so neither always
            // profits from following the other.
            for (const bool floor : {run % 2 == 0, run % 2 != 0}) {
                const mtbe::bench::ProgramRun measured =
                    floor ? mtbe::bench::RunProgram({MTBE_CSV_FLOOR, log}, csv, errors)
                          : mtbe::bench::RunProgram({MTBE_HISTORY_PROGRAM, "--csv", log}, csv,
                                                    errors);
                // One more than the records, for the header line. Both programs write to the same
                // file, so this has to be checked before the next one starts.
                if (LineCount(QString::fromStdString(csv)) != records + 1)
                    qFatal("the CSV of %s does not hold a line per record", log.c_str());
                if (!floor)
                    csvBytes = QFileInfo(QString::fromStdString(csv)).size();
                // Each round adds one entry to both lists, so equal indexes belong to the same
                // round; the ratios below rely on that.
                if (run > 0)
                    (floor ? floors : exports).push_back(measured);
            }
        }
        std::vector<double> floorTimes, exportTimes, ratios, floorPeaks, exportPeaks;
        for (std::size_t i = 0; i < floors.size(); ++i) {
            floorTimes.push_back(floors[i].milliseconds);
            exportTimes.push_back(exports[i].milliseconds);
            ratios.push_back(exports[i].milliseconds / floors[i].milliseconds);
            floorPeaks.push_back(floors[i].peakMegabytes);
            exportPeaks.push_back(exports[i].peakMegabytes);
        }
        std::printf("| %lld | %.1f MB | %.0f ms | %.0f ms | %.2f | %.1f MB | %.1f MB |\n",
                    static_cast<long long>(records), csvBytes / 1e6, Median(floorTimes),
                    Median(exportTimes), Median(ratios), Median(floorPeaks), Median(exportPeaks));
        std::fflush(stdout);
    }
}

int Parent(int argc, char** argv) {
    int runs = 5;
    int csvRuns = 9; // pairs of runs seconds long, which the load of a shared machine shifts
    QString work = QDir::temp().filePath(QStringLiteral("history-bench"));
    // Options come in pairs of name and value. An unknown name is skipped along with its value,
    // and a last argument without a partner is ignored. A count that is not a number becomes 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--csv-runs")
            csvRuns = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--work")
            work = QString::fromLocal8Bit(argv[i + 1]);
    }
    // Set before any child starts, so that the children can inherit it; the parent itself creates
    // no QApplication.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(work);

    std::printf("| records | file | first paint | open and scan | scroll to end | to middle | "
                "page down | filter by name | peak memory |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    // Collected during the loop and printed after it, because the first table prints its rows as
    // they are measured.
    std::string sortingTable =
        "\nFiltering and sorting (the first filter reads the keys; each sort reads its column):\n\n"
        "| records | first filter | name filter | date filter | label filter | no filter | "
        "sort, median of 24 | slowest sort (its column in most runs) | newest first again |\n"
        "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const qint64 records : {qint64(0), qint64(10'000), qint64(100'000), qint64(1'000'000)}) {
        const QString log = work + QStringLiteral("/log-%1.dat").arg(records);
        // A log of the right size is reused from an earlier run. The existence test matters for
        // the empty log, as a missing file also has size 0. Content is not compared, so after a
        // change to WriteLog old logs must be deleted from the work folder.
        if (QFileInfo(log).size() != records * mtbe::LogRecordSize || !QFile::exists(log))
            WriteLog(log, records);
        std::map<std::string, std::vector<double>> figures;
        std::vector<double> peaks;
        for (int run = 0; run < runs; ++run) {
            const mtbe::bench::ChildRun measured =
                mtbe::bench::RunChild(argv[0], {"--child", QFile::encodeName(log).toStdString()});
            // Gathers each figure across the runs under the name the child printed.
            for (const auto& [name, value] : measured.figures)
                figures[name].push_back(value);
            peaks.push_back(measured.peakMegabytes);
        }
        const auto median = [&](const char* name) { return Median(figures[name]); };
        std::printf("| %lld | %.1f MB | %.0f ms | %.1f ms | %.1f ms | %.1f ms | %.2f ms | "
                    "%.1f ms | %.1f MB |\n",
                    static_cast<long long>(records),
                    static_cast<double>(records * mtbe::LogRecordSize) / 1e6, median("first_paint"),
                    median("open"), median("to_end"), median("to_middle"), median("page"),
                    median("filter"), Median(peaks));
        std::fflush(stdout);
        char row[512];
        // The slowest column is chosen by count, since a median of column numbers could name a
        // column that was never slowest: 2 and 8 would average to 5.
        std::snprintf(row, sizeof row,
                      "| %lld | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | "
                      "%.1f ms (%s) | %.1f ms |\n",
                      static_cast<long long>(records), median("filter"), median("name_again"),
                      median("date"), median("label"), median("unfilter"), median("sort_median"),
                      median("sort_max"),
                      qPrintable(mtbe::ColumnTitle(
                          static_cast<mtbe::HistoryColumn>(MostOften(figures["sort_max_column"])))),
                      median("unsort"));
        sortingTable += row;
    }
    std::fputs(sortingTable.c_str(), stdout);
    // This table and the next read the logs the loop above left in the work folder.
    CsvTable(work, csvRuns);
    PrintTable(work, argv[0], runs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Taken before anything else so that the child's first paint counts from the start of main.
    const Clock::time_point start = Clock::now();
    if (argc == 3 && std::string(argv[1]) == "--child")
        return Child(argc, argv, start);
    if (argc == 3 && std::string(argv[1]) == "--print-child")
        return PrintChild(argc, argv);
    return Parent(argc, argv);
}
