#pragma once
// The window of mtbe-history: the table of the log, newest save first, a filter by tank name,
// "Export CSV" and "Print". What the file holds beyond its rows (a partial record at the end,
// damaged slots, a file that cannot be read) is said in the status line.

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace mtbe {

class HistoryTableModel;
class Printer;

class HistoryWindow : public QMainWindow {
    Q_OBJECT

  public:
    // Prints go to `printer`, which must outlive the window.
    HistoryWindow(const QString& logFile, Printer& printer, QWidget* parent = nullptr);

    HistoryTableModel& model() { return *model_; }

    // The shown rows to csvFile, or a message box saying why not; "Export CSV" asks for
    // the file and calls this.
    bool exportCsv(const QString& csvFile);
    void print();

  private slots:
    void openClicked();
    void exportClicked();
    void filterEdited();
    void historyChanged();

  private:
    void tell(const QString& message);

    Printer& printer_;
    HistoryTableModel* model_;
    QTableView* table_;
    QLineEdit* filter_;
    QTimer* filterDelay_;
    QLabel* summary_;
};

} // namespace mtbe
