/*
 * Builds the main window around one table model and turns the filters, the Sort menu and the
 * column headers into calls on that model. An edit in a filter field restarts a single-shot timer;
 * when it runs out, filterEdited() gathers the fields into one HistoryFilter and hands it over.
 * What the model then shows comes back through its historyChanged signal, from which title,
 * warning label and status line are rewritten. Export and printing work on the same LogHistory as
 * the table, so they follow its filters and sort. The constructor's order matters: menus before
 * toolbar, connections before the file is opened, settings last.
 */
#include "history/historywindow.h"

#include "history/datelimit.h"
#include "history/historycolumns.h"
#include "history/historyreport.h"
#include "history/historytablemodel.h"
#include "history/quitentry.h"
#include "history/saveshadingdelegate.h"
#include "printing/failuremessage.h"
#include "startup/programidentity.h"
#include "storage/atomicwrite.h"
#include "storage/samefile.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <tuple>

namespace mtbe {

namespace {

// Above this many rows "Print" asks first: a whole log can run to thousands of pages.
constexpr qint64 RowsPrintedWithoutAsking = 2000;
// Each edit starts this pause afresh, so a name typed quickly costs one pass over the log instead
// of one per letter.
constexpr int FilterDelayMs = 250;
constexpr int ColumnWidthSampleRows = 64;
// Also the section QHeaderView reports when no column is sorted, so one value serves the header,
// the model and the Sort menu's entries.
constexpr int NewestSaveFirst = -1; // the sort "column" of the file backwards
// These keys name what earlier runs have stored: under another name the old settings are no longer
// found and the defaults apply.
constexpr QLatin1String GeometryKey("window/geometry");
constexpr QLatin1String HeaderKey("table/header"); // column widths and the sort
constexpr QLatin1String FiltersGroup("filters");

// A count as the operator reads numbers, with the locale's group separators.
QString CountText(qint64 value) {
    return QLocale().toString(value);
}

// The Sort menu's entry for a column: its title, with a letter of its own as the key.
QString SortEntry(HistoryColumn column) {
    // In the order of HistoryColumn. The letters differ from each other and from the N of "Newest
    // Save First" even with case ignored, so each key picks one entry of the menu.
    static constexpr std::array<char16_t, HistoryColumnCount> Keys{
        u'S', u'T', u'r', u'd', u'M', u'b', u'a', u'L', u'f', u'v', u'c', u'h'};
    QString title = ColumnTitle(column);
    // The search heeds case, so the letter must stand in the title exactly as listed. With the key
    // r, a title "Tare" would become "Ta&re".
    return title.insert(title.indexOf(QChar(Keys[static_cast<std::size_t>(column)])), u'&');
}

// The menu is the action's parent and also the context of its connection, so both end with the
// menu. An empty key sequence leaves the entry without a shortcut.
template <typename Slot>
QAction* AddAction(QMenu* menu, const QString& text, const QString& name, QKeySequence keys,
                   Slot&& slot) {
    QAction* action = menu->addAction(text, menu, std::forward<Slot>(slot));
    action->setObjectName(name);
    action->setShortcut(keys);
    return action;
}

} // namespace

// The widgets are made in the initialiser list, so each create function can place or connect them
// without asking whether they exist yet.
HistoryWindow::HistoryWindow(const QString& logFile, QWidget* parent)
    : QMainWindow(parent), model_(new HistoryTableModel(this)), table_(new QTableView(this)),
      filter_(new QLineEdit(this)),
      from_(new DateLimit(QStringLiteral("from"), QStringLiteral("Fro&m"), this)),
      to_(new DateLimit(QStringLiteral("to"), QStringLiteral("T&o"), this)),
      label_(new QComboBox(this)), deliveriesOnly_(new QCheckBox(this)),
      filterDelay_(new QTimer(this)), notALog_(new QLabel(this)), summary_(new QLabel(this)),
      sortActions_(new QActionGroup(this)) {
    // Has to come first: createToolBar() adds the action pointers that are set in here, and they
    // are null until then.
    createMenus();
    createToolBar();
    createTable();
    createStatusBar();

    // Starting a running timer begins its interval again, so several edits in a row end in a
    // single timeout.
    filterDelay_->setSingleShot(true);
    filterDelay_->setInterval(FilterDelayMs);
    // The start() without arguments is picked here and below: the value a signal carries is
    // dropped and the interval set above stays in force.
    connect(filter_, &QLineEdit::textChanged, filterDelay_, qOverload<>(&QTimer::start));
    for (DateLimit* limit : {from_, to_})
        connect(limit, &DateLimit::changed, filterDelay_, qOverload<>(&QTimer::start));
    // A limit switched on starts from the first or the last day shown.
    from_->setProposal([this]() -> std::optional<QDate> {
        // Runs when the DateLimit asks, not now, so the day belongs to the rows shown at that
        // moment. Without a plausible date among them there is no proposal. The first call may
        // read through the log to build its keys.
        const auto days = model_->history().shownDays();
        return days ? std::optional(days->first) : std::nullopt;
    });
    to_->setProposal([this]() -> std::optional<QDate> {
        const auto days = model_->history().shownDays();
        return days ? std::optional(days->second) : std::nullopt;
    });
    connect(label_, &QComboBox::currentIndexChanged, filterDelay_, qOverload<>(&QTimer::start));
    connect(deliveriesOnly_, &QCheckBox::toggled, filterDelay_, qOverload<>(&QTimer::start));
    connect(filterDelay_, &QTimer::timeout, this, &HistoryWindow::filterEdited);
    // Connected before the file is opened, so that the first open() already fills the title and
    // the status line.
    connect(model_, &HistoryTableModel::historyChanged, this, &HistoryWindow::historyChanged);

    // Ignored here and in openClicked(): historyChanged() says why a file cannot be read.
    std::ignore = model_->open(logFile);
    // Fitted to the rows just opened; header widths kept from an earlier run, if there are any,
    // then replace these in restoreSettings().
    table_->resizeColumnsToContents();
    restoreSettings();
}

// The first time, as large as suits the table but never beyond the screen; then as it was
// left, as long as that lies within the current screen.
void HistoryWindow::restoreSettings() {
    // Found by the organisation and application names set on QCoreApplication, which must
    // therefore be set before the window is made.
    QSettings settings;
    const QRect screen = this->screen()->availableGeometry();
    // Qt moves a restored window back onto the screen only when the platform tells it where
    // the screen is; a window that no longer fits starts afresh.
    if (!restoreGeometry(settings.value(GeometryKey).toByteArray()) ||
        !screen.contains(geometry())) {
        // On an available area of 1366 by 768, nine tenths are 1229 by 691, and the window takes
        // that instead of 1280 by 760.
        resize(QSize(1280, 760).boundedTo(screen.size() * 9 / 10));
        // rect().center() is the window's middle counted from its own corner; taken from the
        // screen's middle it gives the place for that corner.
        move(screen.center() - rect().center());
    }
    QHeaderView* header = table_->horizontalHeader();
    // On a first run the saved state is empty and is refused, so the order set up in createTable()
    // stays.
    if (header->restoreState(settings.value(HeaderKey).toByteArray())) {
        const int column = header->sortIndicatorSection();
        // A stored section outside the columns, such as -1 for no sort, becomes NewestSaveFirst,
        // so the model is handed a real column or -1.
        model_->sort(column >= 0 && column < HistoryColumnCount ? column : NewestSaveFirst,
                     header->sortIndicatorOrder());
        // Brings the mark in the Sort menu into line with the header; the column can go in
        // unchecked because sortChanged() tests its range itself.
        sortChanged(column, header->sortIndicatorOrder());
    }
    settings.beginGroup(FiltersGroup);
    filter_->setText(settings.value(QStringLiteral("name")).toString());
    const auto day = [&](const QString& key) {
        // A missing or unreadable entry gives an invalid QDate, which is also what the empty text
        // of a limit that was off turns into.
        return QDate::fromString(settings.value(key).toString(), Qt::ISODate);
    };
    from_->setDate(day(QStringLiteral("from")));
    to_->setDate(day(QStringLiteral("to")));
    // The box has the entries 0 to 2, and filterEdited() casts the index to an enum. A stored 7
    // becomes 2; a missing entry reads as 0, "any".
    label_->setCurrentIndex(std::clamp(settings.value(QStringLiteral("label")).toInt(), 0, 2));
    deliveriesOnly_->setChecked(settings.value(QStringLiteral("deliveriesOnly")).toBool());
    settings.endGroup();
    filterDelay_->stop(); // the filters apply at once, not after a typing pause
    filterEdited();
}

// The counterpart of restoreSettings(): keys and formats must match there. A limit that is off is
// stored as empty text. The label filter is stored as an index, so reordering its entries changes
// the meaning of settings already saved.
void HistoryWindow::saveSettings() const {
    QSettings settings;
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(HeaderKey, table_->horizontalHeader()->saveState());
    settings.beginGroup(FiltersGroup);
    settings.setValue(QStringLiteral("name"), filter_->text());
    const auto day = [](const std::optional<QDate>& date) {
        return date ? date->toString(Qt::ISODate) : QString();
    };
    settings.setValue(QStringLiteral("from"), day(from_->date()));
    settings.setValue(QStringLiteral("to"), day(to_->date()));
    settings.setValue(QStringLiteral("label"), label_->currentIndex());
    settings.setValue(QStringLiteral("deliveriesOnly"), deliveriesOnly_->isChecked());
    settings.endGroup();
}

// The Quit entry ends in close() and so passes through here too; ending the program from the menu
// keeps the settings just like closing the window.
void HistoryWindow::closeEvent(QCloseEvent* event) {
    saveSettings();
    QMainWindow::closeEvent(event);
}

// Defined here because the header merely declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
HistoryWindow::~HistoryWindow() = default;

// The four actions that createToolBar() repeats are kept in members; the others are reached
// through their menus and shortcuts alone.
void HistoryWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    openAction_ = AddAction(file, QStringLiteral("&Open..."), QStringLiteral("open"),
                            QKeySequence::Open, [this] { openClicked(); });
    // Nothing is refreshed here: the model's historyChanged signal brings the new counts to the
    // status line.
    reloadAction_ = AddAction(file, QStringLiteral("&Reload"), QStringLiteral("reload"),
                              QKeySequence::Refresh, [this] { model_->reload(); });
    file->addSeparator();
    // No standard key exists for an export; Ctrl+Shift+E is what drawing programs use.
    exportAction_ =
        AddAction(file, QStringLiteral("&Export CSV..."), QStringLiteral("exportCsv"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { exportClicked(); });
    printAction_ = AddAction(file, QStringLiteral("&Print..."), QStringLiteral("print"),
                             QKeySequence::Print, [this] { print(); });
    // No shortcut for this one. The letter P already belongs to Print in this menu, so the entry
    // answers to v.
    AddAction(file, QStringLiteral("Print Pre&view"), QStringLiteral("printPreview"),
              QKeySequence(), [this] { printPreview(); });
    file->addSeparator();
    // Text and keys come from SystemQuitEntry(), so this menu fixes neither.
    const QuitEntry quit = SystemQuitEntry();
    AddAction(file, quit.text, QStringLiteral("quit"), quit.keys, [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    AddAction(view, QStringLiteral("&Filter by Tank Name"), QStringLiteral("find"),
              QKeySequence::Find, [this] {
                  // With the old name selected, the next letter typed replaces it instead of being
                  // added to it.
                  filter_->setFocus(Qt::ShortcutFocusReason);
                  filter_->selectAll();
              });
    menuBar()->addMenu(sortMenu());

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddAction(help, QStringLiteral("&Manual"), QStringLiteral("manual"), QKeySequence(Qt::Key_F1),
              [this] { showManual(); });
    AddAction(help, QStringLiteral("&About %1").arg(QString::fromUtf8(HistoryProgram.title)),
              QStringLiteral("about"), QKeySequence(), [this] { showAbout(); });
}

// The dialog is built at the first call and kept as a child of the window; closing it merely hides
// it, so later calls show the same one. It is not modal, and the table stays usable beside it.
void HistoryWindow::showManual() {
    if (!manual_) {
        manual_ = new QDialog(this);
        manual_->setObjectName(QStringLiteral("manualWindow"));
        manual_->setWindowTitle(
            QStringLiteral("%1 Manual").arg(QString::fromUtf8(HistoryProgram.title)));
        auto* text = new QPlainTextEdit(manual_);
        text->setObjectName(QStringLiteral("manualText"));
        text->setReadOnly(true);
        // Laid out in columns, as a terminal shows a manual page.
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Read from the resources built into the program. If the page cannot be opened, the dialog
        // still appears, with no text in it.
        QFile page(QStringLiteral(":/manual/mtbe-history.txt"));
        if (page.open(QIODevice::ReadOnly))
            text->setPlainText(QString::fromUtf8(page.readAll()));
        auto* layout = new QVBoxLayout(manual_);
        layout->addWidget(text);
        const QFontMetrics metrics(text->font());
        // Room for 82 characters by 40 lines: a font 8 pixels wide and 16 high gives 656 by 640,
        // cut to nine tenths of the screen where that is less.
        manual_->resize(QSize(metrics.horizontalAdvance(QString(82, u'M')), 40 * metrics.height())
                            .boundedTo(screen()->availableGeometry().size() * 9 / 10));
    }
    manual_->show();
    // For a manual that is already open behind another window show() changes nothing; these two
    // calls ask for it to come to the front.
    manual_->raise();
    manual_->activateWindow();
}

// All five values go into one arg() call, so a percent sign inside one of them is not taken for a
// place marker. QT_VERSION_STR is the Qt compiled against, qVersion() the one loaded now, and the
// two may differ.
void HistoryWindow::showAbout() {
    QMessageBox::about(
        this, QStringLiteral("About %1").arg(QString::fromUtf8(HistoryProgram.title)),
        QStringLiteral("<p><b>%1</b> %2</p><p>Reads back the delivery log that the MTBE "
                       "Calculator writes.</p><p>Copyright %3. All rights reserved: no licence "
                       "to copy, modify or redistribute this software has been published.</p>"
                       "<p>Built with Qt %4, running on Qt %5.</p>")
            .arg(QString::fromUtf8(HistoryProgram.title), QString::fromLatin1(ProgramVersion),
                 QString::fromLatin1(OrganizationName), QStringLiteral(QT_VERSION_STR),
                 QString::fromLatin1(qVersion())));
}

// The toolbar repeats the File menu's actions around the filters.
void HistoryWindow::createToolBar() {
    auto* tools = addToolBar(QStringLiteral("History"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->addAction(openAction_);
    tools->addAction(reloadAction_);
    tools->addSeparator();
    tools->addAction(exportAction_);
    tools->addAction(printAction_);
    // The filters in a row of their own, over two lines: they fit a small screen whole instead
    // of hiding behind the toolbar's overflow arrow.
    addToolBarBreak();
    auto* filters = addToolBar(QStringLiteral("Filters"));
    filters->setObjectName(QStringLiteral("filters"));
    filters->setMovable(false);
    filters->addWidget(filterPanel());
}

void HistoryWindow::createTable() {
    table_->setObjectName(QStringLiteral("table"));
    table_->setAccessibleName(QStringLiteral("Delivery records"));
    table_->setModel(model_);
    table_->setItemDelegate(new SaveShadingDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The rows have one fixed height, so a long text is cut short on its line instead of running
    // on below it.
    table_->setWordWrap(false);
    // Tab and Shift+Tab leave the table for the filters, as in any other form.
    table_->setTabKeyNavigation(false);
    // Though hidden, this header still governs the row heights, which is why they are set on it
    // below.
    table_->verticalHeader()->hide();
    // Fixed row heights: the view never asks a million rows how tall they are.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Column widths from the newest rows only, not from a thousand rows read at every open.
    table_->verticalHeader()->setResizeContentsPrecision(ColumnWidthSampleRows);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    // A header click sorts, a second one reverses, a third goes back to newest save first.
    header->setSortIndicator(NewestSaveFirst, Qt::DescendingOrder);
    header->setSortIndicatorClearable(true);
    // Switching this on sorts at once by the header's current section, so the indicator has to be
    // at NewestSaveFirst before; otherwise the table would start sorted by a column.
    table_->setSortingEnabled(true);
    // Header clicks and the Sort menu both end in this signal, so the menu's mark follows either
    // of them.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &HistoryWindow::sortChanged);
    notALog_->setObjectName(QStringLiteral("notALog"));
    notALog_->setWordWrap(true);
    notALog_->setMargin(notALog_->fontMetrics().height() / 2);
    // Stays hidden until historyChanged() finds a reason to show it; hidden, it takes no room
    // above the table.
    notALog_->hide();
    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(notALog_);
    column->addWidget(table_);
    setCentralWidget(centre);
    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to end. It follows the panel's two lines: name, label and deliveries, then the From
    // and To limits, and last the table.
    setTabOrder(filter_, label_);
    setTabOrder(label_, deliveriesOnly_);
    setTabOrder(deliveriesOnly_, from_->toggle());
    setTabOrder(from_->toggle(), from_->field());
    setTabOrder(from_->field(), to_->toggle());
    setTabOrder(to_->toggle(), to_->field());
    setTabOrder(to_->field(), table_);
}

void HistoryWindow::createStatusBar() {
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true); // on a narrow screen over two lines rather than cut off
    // An ordinary widget of the status bar rather than a passing message: the text stays until
    // tell() replaces it. The stretch gives it the spare width.
    statusBar()->addWidget(summary_, 1);
}

QWidget* HistoryWindow::filterPanel() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // Fills two grid columns, the label in `column` and the field in the next, so the following
    // pair on a line starts two further on.
    const auto labelled = [&](const QString& text, QWidget* field, int row, int column) {
        auto* label = new QLabel(text, panel);
        label->setBuddy(field); // a screen reader names the field by its label
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        field->setAccessibleName(text);
    };
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setPlaceholderText(QStringLiteral("all tanks"));
    filter_->setClearButtonEnabled(true);
    labelled(QStringLiteral("Tank name:"), filter_, 0, 0);
    label_->setObjectName(QStringLiteral("label"));
    // The position of an entry is its value: filterEdited() casts the index to
    // HistoryFilter::Label and saveSettings() stores it. The entries must stay in the order of
    // that enum.
    label_->addItems({QStringLiteral("any"), QStringLiteral("yes"), QStringLiteral("no")});
    labelled(QStringLiteral("Label required:"), label_, 0, 2);
    // Each limit spans two columns and so lines up under a label and its field in the line above.
    grid->addWidget(from_, 1, 0, 1, 2);
    grid->addWidget(to_, 1, 2, 1, 2);
    // Every exit logs all four tanks, also those that got no fuel.
    deliveriesOnly_->setObjectName(QStringLiteral("deliveriesOnly"));
    deliveriesOnly_->setText(QStringLiteral("&Deliveries only"));
    deliveriesOnly_->setToolTip(QStringLiteral("Hide the tanks that got no fuel at a save"));
    grid->addWidget(deliveriesOnly_, 0, 4);
    // The empty column 5 takes the spare width, which keeps the fields together at the left.
    grid->setColumnStretch(5, 1);
    return panel;
}

// The entries share an exclusive group, so one at a time is marked. Each carries its column as
// data, and sortChanged() finds the entry to mark by that number.
QMenu* HistoryWindow::sortMenu() {
    auto* menu = new QMenu(QStringLiteral("&Sort"), this);
    menu->setObjectName(QStringLiteral("sortMenu"));
    const auto add = [&](const QString& text, int column) {
        QAction* action = menu->addAction(text, this, [this, column] { sortChosen(column); });
        action->setCheckable(true);
        action->setData(column);
        sortActions_->addAction(action);
        return action;
    };
    // Marked from the start, to agree with the indicator that createTable() gives the header.
    add(QStringLiteral("&Newest Save First"), NewestSaveFirst)->setChecked(true);
    menu->addSeparator();
    for (int column = 0; column < HistoryColumnCount; ++column)
        add(SortEntry(static_cast<HistoryColumn>(column)), column);
    return menu;
}

// Like a header click: a new column sorts upwards, the same column again reverses.
void HistoryWindow::sortChosen(int column) {
    QHeaderView* header = table_->horizontalHeader();
    // Choosing column 3 repeatedly gives ascending, descending, ascending and so on. Unlike a
    // third header click, the menu does not clear the sort this way; its Newest entry does that.
    const bool again = column != NewestSaveFirst && header->sortIndicatorSection() == column;
    const Qt::SortOrder order = again && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    // Goes through the view instead of straight to the model, so that the header's arrow moves
    // along and sortChanged() is told.
    table_->sortByColumn(column, order);
}

// The direction is left unnamed because the menu marks just the column. A section outside the
// columns, as after a cleared sort, marks the Newest entry.
void HistoryWindow::sortChanged(int column, Qt::SortOrder) {
    if (column < 0 || column >= HistoryColumnCount)
        column = NewestSaveFirst;
    for (QAction* action : sortActions_->actions())
        action->setChecked(action->data().toInt() == column);
}

void HistoryWindow::openClicked() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open a delivery log"),
                                     QFileInfo(model_->history().fileName()).absolutePath(),
                                     QStringLiteral("Delivery logs (*.dat);;All files (*)"));
    // An empty name means the dialog was cancelled; the log shown stays open.
    if (chosen.isEmpty())
        return;
    std::ignore = model_->open(chosen);
    // The new log's texts may need other widths, so those set by hand for the previous file are
    // given up.
    table_->resizeColumnsToContents();
}

// Not const, because shownDays() may have to read the log to build its keys.
QString HistoryWindow::proposedCsvFile() {
    LogHistory& history = model_->history();
    const QFileInfo log(history.fileName());
    // Cuts the last suffix alone: log.2024.dat gives log.2024-deliveries. If no row shown has a
    // plausible date, the days are left out of the name.
    QString name = log.completeBaseName() + QStringLiteral("-deliveries");
    if (const auto days = history.shownDays())
        name += QStringLiteral("-%1-to-%2")
                    .arg(days->first.toString(Qt::ISODate), days->second.toString(Qt::ISODate));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Some systems name no documents folder; the CSV is then proposed beside the log.
    if (folder.isEmpty())
        folder = log.absolutePath();
    return QDir(folder).filePath(name + QStringLiteral(".csv"));
}

void HistoryWindow::exportClicked() {
    // The dialog asks before an existing file is chosen. exportCsv() itself puts no such question,
    // which matters to code that calls it directly.
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), proposedCsvFile(),
                                     QStringLiteral("CSV files (*.csv);;All files (*)"));
    // Ignored: exportCsv() has told the operator either way.
    if (!chosen.isEmpty())
        std::ignore = exportCsv(chosen);
}

// Returns true once the file is written. Both ways of failing have shown their message box by the
// time false is returned, so callers need not report anything.
bool HistoryWindow::exportCsv(const QString& csvFile) {
    // Replaced by its CSV, the log would be gone: no name of it is written to, however reached.
    if (SameFile(csvFile, model_->history().fileName())) {
        QMessageBox::warning(
            this, QStringLiteral("Export CSV"),
            QStringLiteral("The CSV file %1 was not written: it is the delivery log shown "
                           "(%2), which the CSV would replace. Choose another name.")
                .arg(QDir::toNativeSeparators(csvFile),
                     QDir::toNativeSeparators(
                         QFileInfo(model_->history().fileName()).absoluteFilePath())));
        return false;
    }
    // An empty result means success. The lambda passes on what WriteCsv() reports, so a failure
    // while the rows are produced counts as well as one of the file.
    const std::optional<WriteFailure> failure = WriteFileAtomically(
        csvFile, [this](QIODevice& out) { return WriteCsv(model_->history(), out, csvOptions_); });
    if (failure) {
        // Windows ends its reasons with a period of their own.
        QString reason = failure->reason;
        // "Access is denied." loses its period here, since the sentence built below brings one of
        // its own.
        if (reason.endsWith(u'.'))
            reason.chop(1);
        QMessageBox::warning(this, QStringLiteral("Export CSV"),
                             QStringLiteral("The CSV file %1 was not written: %2.")
                                 .arg(QDir::toNativeSeparators(csvFile), reason));
        return false;
    }
    // Counts the rows shown, which under a filter are fewer than the records in the log.
    tell(QStringLiteral("%1 rows written to %2")
             .arg(CountText(model_->history().rowCount()), QDir::toNativeSeparators(csvFile)));
    return true;
}

// Created once and then kept until the window goes, so the reference handed out stays valid that
// long; the caller does not own it.
QPrinter& HistoryWindow::reportPrinter() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void HistoryWindow::print() {
    const qint64 rows = model_->history().rowCount();
    // Exactly 2000 rows are printed without the question, 2001 bring it up.
    if (rows > RowsPrintedWithoutAsking) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Print"),
            QStringLiteral("Print all %1 rows shown? The filters print fewer.")
                .arg(CountText(rows)));
        if (answer != QMessageBox::Yes)
            return;
    }
    // The dialog writes the operator's choices into the shared printer itself, which is why
    // printReport() gets the same object below.
    QPrintDialog dialog(&reportPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("Print the delivery history"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // No branch for a failure: printReport() has already shown the reason.
    if (printReport(reportPrinter()))
        tell(QStringLiteral("%1 rows sent to the printer").arg(CountText(rows)));
}

void HistoryWindow::printPreview() {
    QPrintPreviewDialog preview(&reportPrinter(), this);
    preview.setObjectName(QStringLiteral("preview"));
    preview.setWindowTitle(QStringLiteral("Print Preview of the delivery history"));
    // Connected before exec(), since the preview asks for its pages while it is open. It can ask
    // more than once, as after a change of paper, and the report is then painted anew.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            // A failure has been told in a message box; the preview shows what was painted.
            [this](QPrinter* printer) { std::ignore = printReport(*printer); });
    preview.exec();
}

bool HistoryWindow::printReport(QPrinter& printer) {
    // Set before the report is painted, because a print job takes its name when it begins.
    printer.setDocName(ReportDocumentName(model_->history().fileName()));
    const std::optional<PrintFailure> failure =
        PrintHistoryReport(model_->history(), printer, QDateTime::currentDateTime());
    if (failure)
        QMessageBox::warning(this, QStringLiteral("Print"),
                             FailureMessage(PrintedDocument::DeliveryHistory, *failure));
    return !failure;
}

void HistoryWindow::filterEdited() {
    HistoryFilter filter;
    filter.name = filter_->text();
    // A limit that is off becomes a null date, which LogHistory::passes() reads as no limit on
    // that side.
    filter.from = from_->date().value_or(QDate());
    filter.to = to_->date().value_or(QDate());
    filter.label = static_cast<HistoryFilter::Label>(label_->currentIndex());
    filter.deliveriesOnly = deliveriesOnly_->isChecked();
    // A letter typed and deleted within the pause leaves the filter as it was. The log is then not
    // gone through again, and the title and status line alone are refreshed, which
    // restoreSettings() relies on at the start.
    if (filter == model_->history().filter())
        historyChanged();
    else
        model_->setFilter(filter);
}

void HistoryWindow::historyChanged() {
    const LogHistory& history = model_->history();
    setWindowTitle(QStringLiteral("%1 \u2014 %2")
                       .arg(QFileInfo(history.fileName()).fileName(),
                            QString::fromUtf8(HistoryProgram.title)));
    setWindowFilePath(QFileInfo(history.fileName()).absoluteFilePath());
    const QString file = QDir::toNativeSeparators(QFileInfo(history.fileName()).absoluteFilePath());
    // Tested before any count is used: with an unreadable file they say nothing, so the reason
    // stands alone. The title above already names the file that failed.
    if (!history.errorString().isEmpty()) {
        notALog_->hide();
        tell(QStringLiteral("Cannot read %1: %2").arg(file, history.errorString()));
        return;
    }
    QStringList parts;
    const std::optional<QString> notALog = NotADeliveryLog(history);
    // Said above the table too: its rows are shown all the same, for whoever wants to look.
    notALog_->setVisible(notALog.has_value());
    if (notALog) {
        notALog_->setText(QStringLiteral("%1 does not look like a delivery log: %2")
                              .arg(QFileInfo(history.fileName()).fileName(), *notALog));
        parts << notALog_->text();
    }
    // These counts cover the whole file. The number shown follows if a filter is set; a sort by
    // itself hides nothing. An example: "1,200 records in 300 saves; 84 shown".
    parts << QStringLiteral("%1 records in %2 saves")
                 .arg(CountText(history.slotCount()), CountText(history.saveCount()));
    if (!history.filter().isEmpty())
        parts << QStringLiteral("%1 shown").arg(CountText(history.rowCount()));
    if (history.flaggedCount() > 0)
        parts << QStringLiteral("%1 damaged (tinted, see Check)")
                     .arg(CountText(history.flaggedCount()));
    if (history.tailBytes() > 0)
        parts << QStringLiteral("the last %1 bytes are not a whole record and are not shown")
                     .arg(history.tailBytes());
    tell(parts.join(QStringLiteral("; ")));
}

// File state, export and print results share this one label, so each message replaces the one
// before it.
void HistoryWindow::tell(const QString& message) {
    summary_->setText(message);
}

} // namespace mtbe
