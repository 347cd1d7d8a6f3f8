/*
 * Presents the history to a table view and keeps it in step with the log file. Changes of file,
 * filter or order run inside a model reset followed by historyChanged(), so views drop their old
 * rows before anyone is told. When fetching a row or rearranging finds that the file has changed,
 * one reload is queued for the event loop, and it opens the same path again.
 */
#include "history/historytablemodel.h"

#include "history/historycolumns.h"

#include <QMetaObject>

#include <limits>
#include <tuple>

namespace mtbe {

namespace {

// The column of the number as the log holds it, for the cells that show it otherwise.
std::optional<HistoryColumn> StoredColumn(HistoryColumn shown) {
    switch (shown) {
    case HistoryColumn::Refills:
        return HistoryColumn::StoredRefills;
    case HistoryColumn::AfterPct:
        return HistoryColumn::StoredAfterPct;
    default:
        return std::nullopt;
    }
}

} // namespace

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

bool HistoryTableModel::open(const QString& path) {
    beginResetModel();
    const bool opened = history_.open(path);
    // Cleared so that a later change of the file can queue a reload again.
    reloadPending_ = false;
    endResetModel();
    emit historyChanged();
    return opened;
}

void HistoryTableModel::reload() {
    // Ignored: historyChanged() has told the window, which says why the file cannot be read.
    std::ignore = open(history_.fileName());
}

void HistoryTableModel::setNameFilter(const QString& text) {
    rearrange([&] { history_.setNameFilter(text); });
}

void HistoryTableModel::setFilter(const HistoryFilter& filter) {
    rearrange([&] { history_.setFilter(filter); });
}

void HistoryTableModel::sort(int column, Qt::SortOrder order) {
    std::optional<HistoryColumn> sorted;
    if (column >= 0 && column < HistoryColumnCount)
        sorted = static_cast<HistoryColumn>(column);
    // The order counts only when a column is sorted, so repeated calls without one cause no reset.
    if (sorted == history_.sortColumn() && (!sorted || order == history_.sortOrder()))
        return;
    rearrange([&] { history_.sortBy(sorted, order); });
}

void HistoryTableModel::rearrange(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
    emit historyChanged();
    if (history_.fileChanged())
        reloadLater();
}

void HistoryTableModel::reloadLater() const {
    // A repaint may ask for many cells of a changed file; the flag turns those requests into one
    // reload.
    if (reloadPending_)
        return;
    reloadPending_ = true;
    auto* self = const_cast<HistoryTableModel*>(this);
    // Queued, because data() gets here while a view is reading the model, and a reset at that
    // moment would pull the rows from under it.
    QMetaObject::invokeMethod(self, &HistoryTableModel::reload, Qt::QueuedConnection);
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children.
    if (parent.isValid())
        return 0;
    // A view counts rows in int; a log that large is shown up to what it can scroll to.
    return static_cast<int>(std::min<qint64>(history_.rowCount(), std::numeric_limits<int>::max()));
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : HistoryColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto column = static_cast<HistoryColumn>(index.column());
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = IsNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    const std::optional<HistoryColumn> stored = StoredColumn(column);
    // Roles that need no row leave here, before one is fetched; a tooltip passes only in the two
    // columns with a stored number, so stored has a value where it is used below.
    if (role != Qt::DisplayRole && role != SaveRole && role != FlaggedRole &&
        !(role == Qt::ToolTipRole && stored))
        return {};

    const std::optional<HistoryRow> row = history_.row(index.row());
    if (history_.fileChanged())
        reloadLater();
    if (!row)
        return {};
    switch (role) {
    case SaveRole:
        return QVariant::fromValue(row->save);
    case FlaggedRole:
        return row->slot.flagged();
    case Qt::ToolTipRole:
        return QStringLiteral("%1: %2").arg(ColumnTitle(*stored),
                                            CellText(*row, *stored, DateForm::Regional));
    default:
        return CellText(*row, column, DateForm::Regional);
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers get no text from the model; only the column titles do.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= HistoryColumnCount)
        return {};
    return ColumnTitle(static_cast<HistoryColumn>(section));
}

} // namespace mtbe
