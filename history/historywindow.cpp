#include "history/historywindow.h"

#include "history/csvexport.h"
#include "history/historyprint.h"
#include "history/historytablemodel.h"
#include "history/saveshadingdelegate.h"
#include "printing/failuremessage.h"
#include "storage/atomicwrite.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace mtbe {

namespace {

// Above this many rows "Print" asks first: a whole log can run to thousands of pages.
constexpr qint64 RowsPrintedWithoutAsking = 2000;
constexpr int FilterDelayMs = 250;
constexpr int ColumnWidthSampleRows = 64;

QString Count(qint64 value) {
    return QLocale().toString(value);
}

} // namespace

HistoryWindow::HistoryWindow(const QString& logFile, Printer& printer, QWidget* parent)
    : QMainWindow(parent), printer_(printer), model_(new HistoryTableModel(this)),
      table_(new QTableView(this)), filter_(new QLineEdit(this)), filterDelay_(new QTimer(this)),
      summary_(new QLabel(this)) {
    auto* tools = addToolBar(QStringLiteral("History"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    QAction* open = tools->addAction(QStringLiteral("Open..."), this, &HistoryWindow::openClicked);
    open->setShortcut(QKeySequence::Open);
    QAction* reload =
        tools->addAction(QStringLiteral("Reload"), model_, &HistoryTableModel::reload);
    reload->setShortcut(QKeySequence::Refresh);
    tools->addSeparator();
    tools->addWidget(new QLabel(QStringLiteral("Tank name: "), this));
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setPlaceholderText(QStringLiteral("all tanks"));
    filter_->setClearButtonEnabled(true);
    filter_->setMaximumWidth(240);
    tools->addWidget(filter_);
    tools->addSeparator();
    QAction* exportCsv =
        tools->addAction(QStringLiteral("Export CSV"), this, &HistoryWindow::exportClicked);
    exportCsv->setObjectName(QStringLiteral("exportCsv"));
    QAction* print = tools->addAction(QStringLiteral("Print"), this, &HistoryWindow::print);
    print->setObjectName(QStringLiteral("print"));
    print->setShortcut(QKeySequence::Print);

    table_->setObjectName(QStringLiteral("table"));
    table_->setModel(model_);
    table_->setItemDelegate(new SaveShadingDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Fixed row heights: the view never asks a million rows how tall they are.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Column widths from the newest rows only, not from a thousand rows read at every open.
    table_->verticalHeader()->setResizeContentsPrecision(ColumnWidthSampleRows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    setCentralWidget(table_);

    summary_->setObjectName(QStringLiteral("summary"));
    statusBar()->addWidget(summary_, 1);

    filterDelay_->setSingleShot(true);
    filterDelay_->setInterval(FilterDelayMs);
    connect(filter_, &QLineEdit::textChanged, filterDelay_, qOverload<>(&QTimer::start));
    connect(filterDelay_, &QTimer::timeout, this, &HistoryWindow::filterEdited);
    connect(model_, &HistoryTableModel::historyChanged, this, &HistoryWindow::historyChanged);

    resize(1280, 760);
    model_->open(logFile);
    table_->resizeColumnsToContents();
}

void HistoryWindow::openClicked() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open a delivery log"),
                                     QFileInfo(model_->history().fileName()).absolutePath(),
                                     QStringLiteral("Delivery logs (*.dat);;All files (*)"));
    if (chosen.isEmpty())
        return;
    model_->open(chosen);
    table_->resizeColumnsToContents();
}

void HistoryWindow::exportClicked() {
    const QFileInfo log(model_->history().fileName());
    const QString chosen = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export CSV"), log.absolutePath() + QStringLiteral("/history.csv"),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!chosen.isEmpty())
        exportCsv(chosen);
}

bool HistoryWindow::exportCsv(const QString& csvFile) {
    const std::optional<WriteFailure> failure = WriteFileAtomically(
        csvFile, [this](QIODevice& out) { return WriteCsv(model_->history(), out); });
    if (failure) {
        QMessageBox::warning(this, QStringLiteral("Export CSV"),
                             QStringLiteral("The CSV file %1 was not written: %2.")
                                 .arg(QDir::toNativeSeparators(csvFile), failure->reason));
        return false;
    }
    tell(QStringLiteral("%1 rows written to %2")
             .arg(Count(model_->history().rowCount()), QDir::toNativeSeparators(csvFile)));
    return true;
}

void HistoryWindow::print() {
    const qint64 rows = model_->history().rowCount();
    if (rows > RowsPrintedWithoutAsking) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Print"),
            QStringLiteral("Print all %1 rows shown? The tank name filter prints fewer.")
                .arg(Count(rows)));
        if (answer != QMessageBox::Yes)
            return;
    }
    if (const std::optional<PrintFailure> failure = PrintHistory(model_->history(), printer_)) {
        QMessageBox::warning(this, QStringLiteral("Print"),
                             FailureMessage(PrintedDocument::DeliveryHistory, *failure));
        return;
    }
    tell(QStringLiteral("%1 rows sent to the printer").arg(Count(rows)));
}

void HistoryWindow::filterEdited() {
    model_->setNameFilter(filter_->text());
}

void HistoryWindow::historyChanged() {
    const LogHistory& history = model_->history();
    const QString file = QDir::toNativeSeparators(QFileInfo(history.fileName()).absoluteFilePath());
    setWindowTitle(QStringLiteral("Delivery history - %1").arg(file));
    if (!history.errorString().isEmpty()) {
        tell(QStringLiteral("Cannot read %1: %2").arg(file, history.errorString()));
        return;
    }
    QStringList parts;
    parts << QStringLiteral("%1 records in %2 saves")
                 .arg(Count(history.slotCount()), Count(history.saveCount()));
    if (!history.nameFilter().isEmpty())
        parts << QStringLiteral("%1 shown").arg(Count(history.rowCount()));
    if (history.flaggedCount() > 0)
        parts
            << QStringLiteral("%1 damaged (tinted, see Check)").arg(Count(history.flaggedCount()));
    if (history.tailBytes() > 0)
        parts << QStringLiteral("the last %1 bytes are not a whole record and are not shown")
                     .arg(history.tailBytes());
    tell(parts.join(QStringLiteral("; ")));
}

void HistoryWindow::tell(const QString& message) {
    summary_->setText(message);
}

} // namespace mtbe
