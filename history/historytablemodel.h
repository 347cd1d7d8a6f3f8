#pragma once
// The history as a table model over the file: a row is read from log.dat when the view asks
// for it, never copied in ahead. When a read finds the file longer or shorter than it was,
// the model opens it again once control is back in the event loop.

#include "history/loghistory.h"

#include <QAbstractTableModel>

#include <functional>

namespace mtbe {

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Role {
        SaveRole = Qt::UserRole + 1, // qint64: 0-based ordinal of the row's save
        FlaggedRole,                 // bool: the slot looks damaged
    };

    explicit HistoryTableModel(QObject* parent = nullptr);

    // False when the file cannot be read; the table is then empty and history().errorString()
    // says why.
    [[nodiscard]] bool open(const QString& path);
    void reload();
    void setNameFilter(const QString& text);
    void setFilter(const HistoryFilter& filter);
    // By a column's values; a column of -1 shows the newest save first again.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    LogHistory& history() { return history_; }
    const LogHistory& history() const { return history_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // After every open, reload, filter change or sort: the counts of history() are new.
    void historyChanged();

  private:
    void rearrange(const std::function<void()>& change);
    void reloadLater() const;

    // data() is const for the view but reads (and caches) from the file.
    mutable LogHistory history_;
    mutable bool reloadPending_ = false;
};

} // namespace mtbe
