#pragma once
// The window of mtbe-history: the table of the log, newest save first or sorted by a column
// (header click or the Sort menu), filters by tank name, save dates and label, "Export CSV"
// and "Print". Everything is in the menus and has a key: the filters are in the Tab order,
// Ctrl+F goes to the tank name. What the file holds beyond its rows (a partial record at the
// end, damaged slots, a file that cannot be read) is said in the status line.

#include "history/csvexport.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QTableView;
class QTimer;

namespace mtbe {

class DateLimit;
class HistoryTableModel;

class HistoryWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit HistoryWindow(const QString& logFile, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    HistoryTableModel& model() { return *model_; }
    void setCsvOptions(const CsvOptions& options) { csvOptions_ = options; }

    // The shown rows to csvFile, or a message box saying why not; "Export CSV" asks for
    // the file and calls this.
    [[nodiscard]] bool exportCsv(const QString& csvFile);
    // The file "Export CSV" proposes: in the documents folder, named after the log and the
    // days of the rows shown, such as log-deliveries-2024-03-01-to-2024-12-31.csv.
    QString proposedCsvFile();
    // "Print...": the system's print dialog, then the report on the printer chosen there.
    void print();
    // "Print Preview": the report's pages in a window, from which they can be printed too.
    void printPreview();
    // The printer the dialogs set up; it keeps their choices from one print to the next.
    QPrinter& reportPrinter();

  protected:
    // Remembers the window's place and size, the columns, the sort and the filters.
    void closeEvent(QCloseEvent* event) override;

  private slots:
    void openClicked();
    void exportClicked();
    void filterEdited();
    void historyChanged();
    void sortChanged(int column, Qt::SortOrder order);

  private:
    void createMenus();
    void createToolBar();
    void createTable();
    void createStatusBar();
    QWidget* filterPanel();
    void showManual();
    void showAbout();
    void restoreSettings();
    void saveSettings() const;
    QMenu* sortMenu();
    void sortChosen(int column);
    void tell(const QString& message);
    // The one way both dialogs print: the report on `printer`, or a message saying why not.
    [[nodiscard]] bool printReport(QPrinter& printer);

    std::unique_ptr<QPrinter> printer_; // made at the first print: it asks the print server
    CsvOptions csvOptions_;
    HistoryTableModel* model_;
    QTableView* table_;
    QLineEdit* filter_;
    DateLimit* from_;
    DateLimit* to_;
    QComboBox* label_;
    QCheckBox* deliveriesOnly_;
    QTimer* filterDelay_;
    QDialog* manual_ = nullptr; // made at the first F1
    QLabel* notALog_;           // above the table, for a file that does not look like a log
    QLabel* summary_;
    QActionGroup* sortActions_;
    QAction* openAction_ = nullptr;
    QAction* reloadAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QAction* printAction_ = nullptr;
};

} // namespace mtbe
