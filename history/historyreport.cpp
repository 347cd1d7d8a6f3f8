/*
 * Paints the shown rows as a paged report in two passes over the history. LayOut() makes the
 * first: it measures the cells, counts the rows of each save run, picks orientation and scale, and
 * records the row each page starts with. PrintHistoryReport() then starts the painter and hands
 * the rows, numbered from 0, to ReportPainter, which compares that number with the recorded starts
 * to turn pages. The Layout is thus fixed before painting begins, and heading, rows and foot take
 * their positions from it. A failure to start, turn a page or finish comes back as a PrintFailure.
 */
#include "history/historyreport.h"

#include "history/historycolumns.h"
#include "history/loghistory.h"
#include "printing/defaultprinter.h"
#include "startup/programidentity.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace mtbe {

namespace {

constexpr qreal RowPointSize = 8.5;
constexpr qreal TitlePointSize = 12;
// Between two columns, and above and below the text of a row, in units of the face's height.
constexpr qreal ColumnGap = 1.2;
constexpr qreal RowPadding = 0.25;
// Every other save, as the window shades them; a damaged slot in a light form of its tint.
const QColor SecondSaveShade(0xEE, 0xEE, 0xEE);
const QColor DamagedShade(0xFF, 0xE4, 0xDE);

QFont ReportFont(qreal pointSize, bool bold) {
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // No ligatures: "fi" stays two letters for whoever searches or copies the printed text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// A column's title over two lines, split at its last space, keeps the number columns narrow.
std::array<QString, 2> HeadingLines(HistoryColumn column) {
    const QString title = ColumnTitle(column);
    const qsizetype space = title.lastIndexOf(u' ');
    // A one-word title goes on the lower line, next to the rule, with the upper line empty;
    // "Gallons remaining" would give "Gallons" over "remaining".
    if (space < 0)
        return {QString(), title};
    return {title.left(space), title.mid(space + 1)};
}

QString OrderDescription(const LogHistory& history) {
    if (!history.sortColumn())
        return QStringLiteral("newest save first");
    return QStringLiteral("sorted by %1, %2")
        .arg(ColumnTitle(*history.sortColumn()), history.sortOrder() == Qt::AscendingOrder
                                                     ? QStringLiteral("ascending")
                                                     : QStringLiteral("descending"));
}

using Columns = std::array<qreal, HistoryColumnCount>;

// What the first pass over the rows finds: each column's widest text, and where each page
// starts, so that no save is split and every page knows how many pages there are.
struct Layout {
    QFont rowFont;
    QFont boldFont;
    QFont titleFont;
    Columns widths{};
    qreal gap = 0;
    qreal rowHeight = 0;
    qreal headingHeight = 0; // the page's heading and the column headings
    qreal footHeight = 0;
    qreal scale = 1; // below 1 when the columns fit no page width at full size
    QSizeF page;     // the printable area in the painter's units, after scaling
    // Row numbers count from 0 in the order shown. The first entry is there from the start, so a
    // history without rows still has one page.
    std::vector<qint64> firstRowOfPage{0};

    qreal tableWidth() const {
        qreal width = gap * (HistoryColumnCount - 1);
        for (const qreal column : widths)
            width += column;
        return width;
    }
};

// Text widths repeat (a log holds a handful of names and numbers), so each is measured once.
class TextWidths {
  public:
    // The device matters: text must be measured at the printer's resolution, the one it is drawn
    // at.
    TextWidths(const QFont& font, QPaintDevice* device) : metrics_(font, device) {}
    qreal of(const QString& text) {
        if (const auto found = widths_.constFind(text); found != widths_.constEnd())
            return *found;
        return *widths_.insert(text, metrics_.horizontalAdvance(text));
    }

  private:
    QFontMetricsF metrics_;
    QHash<QString, qreal> widths_;
};

// Changes a copy of the page layout, so asking about an orientation leaves the printer as it was.
qreal PrintableWidth(const QPrinter& printer, QPageLayout::Orientation orientation) {
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(orientation);
    return layout.paintRectPixels(printer.resolution()).width();
}

// The first pass: column widths and the save runs (a run is the rows of one save that follow
// each other in the order shown: a whole save when newest first, fewer when sorted).
bool MeasureRows(LogHistory& history, QPrinter& printer, Layout& layout, std::vector<int>& runs) {
    TextWidths widths(layout.rowFont, &printer);
    TextWidths headings(layout.boldFont, &printer);
    for (int c = 0; c < HistoryColumnCount; ++c)
        for (const QString& line : HeadingLines(static_cast<HistoryColumn>(c)))
            layout.widths[c] = std::max(layout.widths[c], headings.of(line));
    std::optional<qint64> lastSave;
    return history.forEachRow([&](const HistoryRow& row) {
        for (int c = 0; c < HistoryColumnCount; ++c)
            layout.widths[c] = std::max(
                layout.widths[c],
                widths.of(CellText(row, static_cast<HistoryColumn>(c), DateForm::Regional)));
        // lastSave is empty at first, so the first row opens a run and runs.back() has something
        // to count in. Saves 7, 7, 7, 6, 6 give runs of 3 and 2.
        if (row.save != lastSave)
            runs.push_back(0);
        ++runs.back();
        lastSave = row.save;
        return true;
    });
}

// Fills pages with whole runs. With room for 10 rows and runs of 4, 5 and 3, the first two make 9
// and the third would make 12, so a page starts at row 9 and holds 3 so far.
void Paginate(Layout& layout, const std::vector<int>& runs) {
    const qreal rowsHeight = layout.page.height() - layout.headingHeight - layout.footHeight;
    const qint64 rowsPerPage = std::max<qint64>(1, std::floor(rowsHeight / layout.rowHeight));
    qint64 row = 0;
    qint64 onPage = 0;
    for (const int run : runs) {
        // The test of onPage keeps a run longer than a page from leaving an empty page before it.
        if (onPage > 0 && onPage + run > rowsPerPage) {
            layout.firstRowOfPage.push_back(row);
            onPage = 0;
        }
        row += run;
        onPage += run;
    }
}

// The order matters: fonts before measuring, widths and gap before the table's width, orientation
// before the paper's size, and the scale before the page size that Paginate() divides into rows.
Layout LayOut(LogHistory& history, QPrinter& printer) {
    Layout layout;
    layout.rowFont = ReportFont(RowPointSize, false);
    layout.boldFont = ReportFont(RowPointSize, true);
    layout.titleFont = ReportFont(TitlePointSize, true);
    std::vector<int> runs;
    // A file cut back meanwhile ends the rows early: what it still held is laid out and printed.
    std::ignore = MeasureRows(history, printer, layout, runs);

    const QFontMetricsF metrics(layout.rowFont, &printer);
    const QFontMetricsF title(layout.titleFont, &printer);
    layout.gap = ColumnGap * metrics.height();
    layout.rowHeight = (1 + 2 * RowPadding) * metrics.height();
    // The title, three lines of heading, a blank, two lines of column titles and their rule.
    layout.headingHeight = title.lineSpacing() + 3 * metrics.lineSpacing() + metrics.lineSpacing() +
                           2 * metrics.lineSpacing() + layout.rowHeight / 2;
    layout.footHeight = 2 * metrics.lineSpacing();

    const qreal needed = layout.tableWidth();
    const bool portrait = needed <= PrintableWidth(printer, QPageLayout::Portrait);
    // Set here, before the painter begins, so the first page already has it. Landscape is taken
    // whenever portrait is too narrow, even if the table must then still shrink.
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
    layout.scale = std::min<qreal>(1, paper.width() / needed);
    // Painting is scaled down, so the page grows by the same factor in the painter's units: a
    // table 1250 wide on paper 1000 wide gives scale 0.8 and a page 1250 wide and a quarter
    // taller, with room for more rows.
    layout.page = paper.size() / layout.scale;
    Paginate(layout, runs);
    return layout;
}

// Paints the second pass: page by page, the pages of the printer's range only.
class ReportPainter {
  public:
    // Keeps references to painter, printer and layout, so all three must outlive it; of the
    // history it keeps only the finished heading lines.
    ReportPainter(QPainter& painter, QPrinter& printer, const Layout& layout,
                  const LogHistory& history, const QDateTime& printedAt)
        : painter_(painter), printer_(printer), layout_(layout) {
        const QFileInfo log(history.fileName());
        heading_ = {
            QStringLiteral("%1 in %2")
                .arg(log.fileName(), QDir::toNativeSeparators(log.absolutePath())),
            QStringLiteral("Rows shown: %1").arg(ShownRowsDescription(history)),
            QStringLiteral("Printed %1").arg(QLocale().toString(printedAt, QLocale::ShortFormat))};
        // A first page of 0 means no range was given. A range without an end prints its first page
        // alone.
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            firstPage_ = printer.fromPage();
            lastPage_ = printer.toPage() > 0 ? printer.toPage() : firstPage_;
        }
    }

    int pageCount() const { return static_cast<int>(layout_.firstRowOfPage.size()); }

    // False when the printer could not start a new page.
    bool paintRow(qint64 index, const HistoryRow& row) {
        // page_ counts the pages begun, so it is also the index of the next page's first row: at 0
        // it matches row 0 and opens page 1.
        if (page_ < pageCount() && index == layout_.firstRowOfPage[page_]) {
            if (!startPage(page_ + 1))
                return false;
            runStart_ = true;
        } else {
            runStart_ = row.save != lastSave_;
        }
        lastSave_ = row.save;
        // Rows outside the range are still walked, so page numbers and save changes stay right for
        // the pages that are painted.
        if (inRange(page_))
            drawRow(row);
        y_ += layout_.rowHeight;
        return true;
    }

    // The page that no row started (a report of no rows has one).
    bool finish() {
        if (page_ == 0)
            return startPage(1);
        return true;
    }

  private:
    bool inRange(int page) const {
        return firstPage_ == 0 || (page >= firstPage_ && page <= lastPage_);
    }

    bool startPage(int page) {
        // Set even for a page that is skipped, since paintRow() looks up the next start with it.
        page_ = page;
        if (!inRange(page))
            return true;
        // The painter opens on a fresh page, so the first page painted must not ask for another:
        // for the range 3 to 4, newPage() is called once, before page 4.
        if (pagesPainted_ > 0 && !printer_.newPage())
            return false;
        ++pagesPainted_;
        drawHeading();
        drawFoot();
        return true;
    }

    // The steps down the page must add up to headingHeight as LayOut() computed it: title, three
    // lines, a blank, two lines of column titles and half a row, with the rule in the middle of
    // that half.
    void drawHeading() {
        const qreal width = layout_.page.width();
        const QFontMetricsF title(layout_.titleFont, &printer_);
        const QFontMetricsF metrics(layout_.rowFont, &printer_);
        qreal y = 0;
        painter_.setFont(layout_.titleFont);
        painter_.drawText(QRectF(0, y, width, title.lineSpacing()), Qt::AlignLeft | Qt::AlignTop,
                          QString::fromUtf8(HistoryProgram.title));
        y += title.lineSpacing();
        painter_.setFont(layout_.rowFont);
        for (const QString& line : heading_) {
            // Elided in the middle, so a long folder path loses neither its start nor its end.
            painter_.drawText(QRectF(0, y, width, metrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignTop,
                              metrics.elidedText(line, Qt::ElideMiddle, width));
            y += metrics.lineSpacing();
        }
        y += metrics.lineSpacing();
        painter_.setFont(layout_.boldFont);
        for (int line = 0; line < 2; ++line) {
            qreal x = 0;
            for (int c = 0; c < HistoryColumnCount; ++c) {
                const auto column = static_cast<HistoryColumn>(c);
                painter_.drawText(QRectF(x, y, layout_.widths[c], metrics.lineSpacing()),
                                  Alignment(column) | Qt::AlignBottom, HeadingLines(column)[line]);
                x += layout_.widths[c] + layout_.gap;
            }
            y += metrics.lineSpacing();
        }
        y += layout_.rowHeight / 4;
        // Width 0 makes a cosmetic pen, one device pixel thick whatever the scale.
        painter_.setPen(QPen(Qt::black, 0));
        painter_.drawLine(QPointF(0, y), QPointF(layout_.tableWidth(), y));
        y_ = layout_.headingHeight;
        // drawFoot() and drawRow() set no font of their own and rely on this one.
        painter_.setFont(layout_.rowFont);
    }

    void drawFoot() {
        const QFontMetricsF metrics(layout_.rowFont, &printer_);
        const QRectF foot(0, layout_.page.height() - metrics.lineSpacing(), layout_.tableWidth(),
                          metrics.lineSpacing());
        painter_.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                          QStringLiteral("Page %1 of %2").arg(page_).arg(pageCount()));
    }

    void drawRow(const HistoryRow& row) {
        const QRectF band(0, y_, layout_.tableWidth(), layout_.rowHeight);
        // The shade goes down before the text, and damage wins over the save's parity, so a
        // damaged slot shows in either kind of save.
        if (row.slot.flagged())
            painter_.fillRect(band, DamagedShade);
        else if (row.save % 2 != 0)
            painter_.fillRect(band, SecondSaveShade);
        // Separates runs, except at the top of a page, where the heading's rule already does.
        // Black is put back for the text.
        if (runStart_ && y_ > layout_.headingHeight) {
            painter_.setPen(QPen(Qt::gray, 0));
            painter_.drawLine(band.topLeft(), band.topRight());
            painter_.setPen(QPen(Qt::black, 0));
        }
        qreal x = 0;
        for (int c = 0; c < HistoryColumnCount; ++c) {
            const auto column = static_cast<HistoryColumn>(c);
            painter_.drawText(QRectF(x, y_, layout_.widths[c], layout_.rowHeight),
                              Alignment(column) | Qt::AlignVCenter,
                              CellText(row, column, DateForm::Regional));
            x += layout_.widths[c] + layout_.gap;
        }
    }

    static Qt::Alignment Alignment(HistoryColumn column) {
        return IsNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft;
    }

    QPainter& painter_;
    QPrinter& printer_;
    const Layout& layout_;
    std::array<QString, 3> heading_;
    int firstPage_ = 0; // 0: every page
    int lastPage_ = 0;
    int page_ = 0; // the page being painted, from 1
    int pagesPainted_ = 0;
    qreal y_ = 0;
    std::optional<qint64> lastSave_;
    bool runStart_ = false;
};

PrintFailure Refused(const QString& reason) {
    return {PrintFailure::Kind::PrinterRefused, reason, {}};
}

} // namespace

QString ReportDocumentName(const QString& logFile) {
    return QStringLiteral("MTBE delivery history \u2013 %1").arg(QFileInfo(logFile).fileName());
}

// With no sorted column, a filter from 1 March 2024 with label yes and deliveries only reads "all
// tanks, from 2024-03-01, label yes, deliveries only; newest save first". Dates are ISO whatever
// the regional settings.
QString ShownRowsDescription(const LogHistory& history) {
    const HistoryFilter& filter = history.filter();
    QStringList parts;
    parts << (filter.name.isEmpty() ? QStringLiteral("all tanks")
                                    : QStringLiteral("tank names holding \"%1\"").arg(filter.name));
    const auto day = [](const QDate& date) { return date.toString(Qt::ISODate); };
    if (filter.from.isNull() && filter.to.isNull())
        parts << QStringLiteral("all dates");
    else if (filter.to.isNull())
        parts << QStringLiteral("from %1").arg(day(filter.from));
    else if (filter.from.isNull())
        parts << QStringLiteral("to %1").arg(day(filter.to));
    else
        parts << QStringLiteral("%1 to %2").arg(day(filter.from), day(filter.to));
    switch (filter.label) {
    case HistoryFilter::Label::Any:
        parts << QStringLiteral("label any");
        break;
    case HistoryFilter::Label::Required:
        parts << QStringLiteral("label yes");
        break;
    case HistoryFilter::Label::NotRequired:
        parts << QStringLiteral("label no");
        break;
    }
    if (filter.deliveriesOnly)
        parts << QStringLiteral("deliveries only");
    return parts.join(QStringLiteral(", ")) + QStringLiteral("; ") + OrderDescription(history);
}

std::optional<PrintFailure> PrintHistoryReport(LogHistory& history, QPrinter& printer,
                                               const QDateTime& printedAt) {
    const Layout layout = LayOut(history, printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return Refused(QStringLiteral("the print job could not be started"));
    painter.scale(layout.scale, layout.scale);
    ReportPainter pages(painter, printer, layout, history, printedAt);
    qint64 index = 0;
    // True beforehand, so that a history without rows reaches finish() and gets its one page.
    bool pageStarted = true;
    std::ignore = history.forEachRow([&](const HistoryRow& row) {
        pageStarted = pages.paintRow(index++, row);
        return pageStarted;
    });
    if (!pageStarted || !pages.finish()) {
        // Aborted before the painter ends, so that ending it does not send off half a report.
        printer.abort();
        painter.end();
        return Refused(QStringLiteral("the printer could not start a new page"));
    }
    if (!painter.end())
        return Refused(QStringLiteral("the document could not be handed to the printer"));
    // Asked only once the painter has ended, and only for native output; a PDF file counts as done
    // when end() succeeds.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return PrintServerRefusal();
    return std::nullopt;
}

} // namespace mtbe
