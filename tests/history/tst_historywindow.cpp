#include "history/historycolumns.h"
#include "history/historytablemodel.h"
#include "history/historywindow.h"
#include "history/saveshadingdelegate.h"
#include "startup/programidentity.h"
#include "tests/history/logfiles.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/links.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/mount.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/systemdifferences.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <limits>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// Answers the next file dialog from the keyboard: once the cursor is in its file name box,
// types the path there and presses Return until the dialog closes (the first Return may only
// take a completion). A dialog it cannot answer within ten seconds is cancelled, so the test
// fails instead of waiting for good.
class FileDialogTyper : public QObject {
  public:
    // True once the path has been typed, and false again if the dialog had to be cancelled. The
    // tests read it after the dialog has closed.
    bool answered = false;

    // Construct it before the key press that opens the dialog: that press does not return until
    // the dialog closes, and the timer does its work in the dialog's own event loop.
    explicit FileDialogTyper(const QString& path) {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Without a dialog there are two cases: it has not opened yet, so polling goes on, or
            // it was answered and has closed, so polling ends.
            if (!dialog) {
                if (answered)
                    poll->stop();
                return;
            }
            // Only ticks with an open dialog are counted: 200 ticks of 50 ms make the ten seconds.
            // Clearing the flag matters when the path was typed but the dialog never accepted it,
            // as the test would otherwise take it for answered.
            if (++polls_ > 200) {
                answered = false;
                dialog->reject();
                poll->stop();
                return;
            }
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // The window's own filter is a line edit too, so having the focus is not enough: the
            // box has to lie inside the dialog.
            if (!box || !dialog->isAncestorOf(box)) {
                // A window manager gives a new dialog the keyboard; this platform may not.
                dialog->activateWindow();
                return;
            }
            // The path is typed on one tick only; later ticks just press Return again.
            if (!answered) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // over the proposed name
                QTest::keyClicks(box, path);
                answered = true;
            }
            // An open completion list takes the keys ahead of the box. Return goes to the list
            // first, and a later tick presses it in the box.
            QWidget* popup = QApplication::activePopupWidget();
            QTest::keyClick(popup ? popup : box, Qt::Key_Return);
        });
        poll->start(50);
    }

  private:
    // Ticks spent with a dialog open, for the time limit.
    int polls_ = 0;
};

// Answers the print dialogs that come up while it lives: accepts each print dialog or cancels
// it, and closes a preview once it shows its pages, keeping their number.
class PrintDialogAnswerer {
  public:
    explicit PrintDialogAnswerer(bool accept) : accept_(accept) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
    }
    int dialogs = 0;
    int previewPages = -1;

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal); dialog && dialog->isVisible()) {
            ++dialogs;
            accept_ ? dialog->accept() : dialog->reject();
        } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            if (pages && pages->pageCount() > 0) {
                previewPages = pages->pageCount();
                preview->reject();
            }
        }
    }

    bool accept_;
    QTimer timer_;
};

// Why a print dialog is not answered on Windows: the dialog there is the system's own window,
// which takes no PDF printer and is no widget a test can answer.
constexpr const char* SystemsPrintDialog = "Windows' print dialog is the system's own: it takes no "
                                           "PDF printer, and a test cannot answer it";

// Reads the Record column from top to bottom. Records are numbered from 1 in file order, so one
// list checks both which rows are shown and how they are sorted.
QList<qint64> ShownRecords(HistoryTableModel& model) {
    QList<qint64> records;
    const int record = static_cast<int>(HistoryColumn::Record);
    for (int row = 0; row < model.rowCount(); ++row)
        records << model.index(row, record).data().toLongLong();
    return records;
}

// QTest::keyClicks knows ASCII keys only; a key event carrying the text types any letter.
void Type(QWidget* widget, const QString& text) {
    // Sends one press and release for each UTF-16 unit, with the letter carried as text and no
    // real key code. A character that needs a surrogate pair would arrive in two halves; the
    // strings typed here have none.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

QString Summary(HistoryWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("summary"))->text();
}

// The expected values below rest on the layout of this log: saves 1 to 4 hold 4, 4, 1 and 4
// records, 13 in all, record 9 is damaged, and 30 bytes of an unfinished record follow.
QString SmallLog() {
    return FixturePath(QStringLiteral("small-log.dat"));
}

} // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT
    // Fails a test at once, with the text, on a message box it does not answer.
    UnexpectedBoxGuard unexpectedBoxes_;
    QTemporaryDir settingsFolder_;

  private slots:
    void initTestCase();
    void init();
    void rowsNewestFirst_data();
    void rowsNewestFirst();
    void cellsOfOneRow();
    void savesShadedApart();
    void filterByName_data();
    void filterByName();
    void summaryOfTheFile();
    void unreadableLog_data();
    void unreadableLog();
    void notADeliveryLog_data();
    void notADeliveryLog();
    void fileChangedWhileShown_data();
    void fileChangedWhileShown();
    void printedThroughTheDialog();
    void cancelledDialogPrintsNothing();
    void previewShowsThePagesPrinted();
    void longPrintAsked_data();
    void longPrintAsked();
    void exportCsvOfShownRows();
    void proposedCsvFile_data();
    void proposedCsvFile();
    void exportFailureTold();
    void exportToFullDisk_data();
    void exportToFullDisk();
    void exportOntoTheShownLogRefused_data();
    void exportOntoTheShownLogRefused();
    void menuActions_data();
    void menuActions();
    void fieldsNamedByTheirLabels_data();
    void fieldsNamedByTheirLabels();
    void tableNamed();
    void dateLimits();
    void fitsTheScreen();
    void remembersItsSettings();
    void restoredWithinTheScreen();
    void sortedByHeaderClick();
    void sortMenuKeysDistinct();
    void windowMnemonicsDistinct();
    void fileMenuEndsInTheWayOut();
    void manualOnF1();
    void aboutBox();
    void keyboardOnly();
    void exportWithByteOrderMark();
};

// The window remembers its settings: each run of the tests keeps them in a folder of its own
// (ctest runs this suite several times at once), and each test starts from none. Windows
// keeps them in the registry under the organization's name, and without a name keeps none:
// the programs name theirs, the tests one of their own.
void HistoryWindowTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("MTBE tests"));
    QVERIFY(settingsFolder_.isValid());
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsFolder_.path());
}

void HistoryWindowTest::init() {
    QSettings().clear();
}

void HistoryWindowTest::rowsNewestFirst_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("tank");
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("save");
    QTest::addColumn<qint64>("record");

    // The texts pass through fromUtf8 because some names hold letters outside ASCII. The row
    // number doubles as the name of the test row.
    const auto row = [](int row, const char* saved, const char* tank, const char* label,
                        qint64 save, qint64 record) {
        QTest::addRow("row %d", row) << row << QString::fromUtf8(saved) << QString::fromUtf8(tank)
                                     << QString::fromUtf8(label) << save << record;
    };
    // clang-format off
    row(0,  "5/2/24 6:30 AM",  "",                     "NO",  4, 13);
    row(1,  "5/2/24 6:30 AM",  "Mid-grade",            "NO",  4, 12);
    row(2,  "5/2/24 6:30 AM",  "Premium",              "NO",  4, 11);
    row(3,  "5/2/24 6:30 AM",  "Regular 1",            "YES", 4, 10);
    // Save 3 is the single record 9, so one row stands between two saves of four.
    row(4,  "5/2/24 6:00 AM",  "Regular 1",            "YES", 3, 9);
    // The name fills the record's field of 20 characters and ends where the field does.
    row(5,  "4/11/24 4:45 PM", "Twenty-five characte", "NO",  2, 8);
    row(6,  "4/11/24 4:45 PM", "Café Ölmühle €",       "NO",  2, 7);
    row(7,  "4/11/24 4:45 PM", "Super \"98\"",         "YES", 2, 6);
    row(8,  "4/11/24 4:45 PM", "Diesel, north",        "NO",  2, 5);
    row(9,  "3/4/24 7:15 AM",  "",                     "NO",  1, 4);
    row(10, "3/4/24 7:15 AM",  "Mid-grade",            "YES", 1, 3);
    row(11, "3/4/24 7:15 AM",  "Premium",              "YES", 1, 2);
    row(12, "3/4/24 7:15 AM",  "Regular 1",            "YES", 1, 1);
    // clang-format on
}

void HistoryWindowTest::rowsNewestFirst() {
    QFETCH(int, row);
    QFETCH(QString, saved);
    QFETCH(QString, tank);
    QFETCH(QString, label);
    QFETCH(qint64, save);
    QFETCH(qint64, record);

    HistoryWindow window(SmallLog());
    QTableView* table = window.findChild<QTableView*>(QStringLiteral("table"));
    QAbstractItemModel* model = table->model();
    QCOMPARE(model->rowCount(), 13);
    const auto cell = [&](HistoryColumn column) {
        return model->index(row, static_cast<int>(column)).data().toString();
    };
    QCOMPARE(cell(HistoryColumn::Saved), saved);
    QCOMPARE(cell(HistoryColumn::Tank), tank);
    QCOMPARE(cell(HistoryColumn::Label), label);
    QCOMPARE(cell(HistoryColumn::Save).toLongLong(), save);
    QCOMPARE(cell(HistoryColumn::Record).toLongLong(), record);
    QCOMPARE(model->index(row, 0).data(HistoryTableModel::SaveRole).toLongLong(), save - 1);
}

void HistoryWindowTest::cellsOfOneRow() {
    HistoryWindow window(SmallLog());
    QAbstractItemModel& model = window.model();
    QStringList headers;
    QStringList superRow;
    QStringList damagedRow;
    for (int column = 0; column < model.columnCount(); ++column) {
        headers << model.headerData(column, Qt::Horizontal).toString();
        superRow << model.index(7, column).data().toString();
        damagedRow << model.index(4, column).data().toString();
    }
    QCOMPARE(headers, (QStringList{"Saved", "Tank", "Gallons remaining", "Gallons delivered",
                                   "% MTBE delivered", "% before", "% after", "Label",
                                   "Refill estimate", "Save", "Record", "Check"}));
    QCOMPARE(superRow, (QStringList{"4/11/24 4:45 PM", "Super \"98\"", "3000", "1000", "0.13",
                                    "0.75", "0.60", "YES", "Incalculable", "2", "6", ""}));
    QCOMPARE(damagedRow,
             (QStringList{"5/2/24 6:00 AM", "Regular 1", "900", "100", "", "2.00", "1.50", "YES",
                          "", "3", "9", "numbers not finite; incomplete save: 1 of 4 records"}));
    QCOMPARE(model.index(4, 0).data(HistoryTableModel::FlaggedRole).toBool(), true);

    // The numbers the log holds behind the texts the calculation screen showed.
    const auto tip = [&](int row, HistoryColumn column) {
        return model.index(row, static_cast<int>(column)).data(Qt::ToolTipRole).toString();
    };
    QCOMPARE(tip(7, HistoryColumn::Refills), QStringLiteral("Stored refill estimate: 2"));
    QCOMPARE(tip(6, HistoryColumn::AfterPct), QStringLiteral("Stored % after: 0.59"));
    QCOMPARE(model.index(6, static_cast<int>(HistoryColumn::AfterPct)).data().toString(),
             QStringLiteral("less than 0.6"));
    QCOMPARE(tip(4, HistoryColumn::Refills), QStringLiteral("Stored refill estimate: 3"));
    QCOMPARE(tip(7, HistoryColumn::Tank), QString());
    QCOMPARE(model.index(3, 0).data(HistoryTableModel::FlaggedRole).toBool(), false);
}

// What the operator sees: one shade per save, the next save in the other, damage tinted.
void HistoryWindowTest::savesShadedApart() {
    HistoryWindow window(SmallLog());
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView* table = window.findChild<QTableView*>(QStringLiteral("table"));
    table->clearSelection();
    table->setCurrentIndex({});
    const QImage shot = table->viewport()->grab().toImage();

    QList<QRgb> shades;
    const int tankColumn = static_cast<int>(HistoryColumn::Tank);
    for (int row = 0; row < 13; ++row) {
        const QRect cell = table->visualRect(window.model().index(row, tankColumn));
        QVERIFY(shot.rect().contains(cell));
        shades << shot.pixel(cell.right() - 2, cell.center().y()); // right of any text
    }
    const QList<int> firstRowOfSave{0, 4, 5, 9, 13};
    for (int save = 0; save + 1 < firstRowOfSave.size(); ++save) {
        for (int row = firstRowOfSave[save]; row < firstRowOfSave[save + 1]; ++row)
            QCOMPARE(shades[row], shades[firstRowOfSave[save]]);
        if (save > 0)
            QVERIFY(shades[firstRowOfSave[save]] != shades[firstRowOfSave[save - 1]]);
    }
    QCOMPARE(shades[4], SaveShadingDelegate::flaggedColor().rgb());
    QVERIFY(shades[0] != shades[9]);
}

// The typed text may match anywhere in the name and in either case, also for letters outside
// ASCII. The expected records are listed newest first, since filtering must not change the order.
void HistoryWindowTest::filterByName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<qint64>>("records");

    QTest::newRow("start of a name") << QStringLiteral("prem") << QList<qint64>{11, 2};
    QTest::newRow("other case") << QStringLiteral("REGULAR 1") << QList<qint64>{10, 9, 1};
    QTest::newRow("inside a name") << QStringLiteral("grade") << QList<qint64>{12, 3};
    QTest::newRow("non-ASCII letters") << QStringLiteral("ölmü") << QList<qint64>{7};
    // Names are padded with spaces in the file, and that padding must not match: Premium,
    // Mid-grade and the records without a name stay out.
    QTest::newRow("a space") << QStringLiteral(" ") << QList<qint64>{10, 9, 8, 7, 6, 5, 1};
    QTest::newRow("a quote") << QStringLiteral("\"9") << QList<qint64>{6};
    QTest::newRow("no such tank") << QStringLiteral("kerosene") << QList<qint64>{};
}

void HistoryWindowTest::filterByName() {
    QFETCH(QString, typed);
    QFETCH(QList<qint64>, records);

    HistoryWindow window(SmallLog());
    window.show();
    QLineEdit* filter = window.findChild<QLineEdit*>(QStringLiteral("filter"));
    Type(filter, typed);
    QTRY_COMPARE(window.model().rowCount(), int(records.size()));
    QCOMPARE(ShownRecords(window.model()), records);
    QVERIFY2(Summary(window).contains(QStringLiteral("%1 shown").arg(records.size())),
             qPrintable(Summary(window)));

    filter->clear();
    QTRY_COMPARE(window.model().rowCount(), 13);
    QCOMPARE(ShownRecords(window.model()).front(), qint64(13));
}

void HistoryWindowTest::summaryOfTheFile() {
    HistoryWindow window(SmallLog());
    QCOMPARE(Summary(window),
             QStringLiteral("13 records in 4 saves; 1 damaged (tinted, see Check); the last 30 "
                            "bytes are not a whole record and are not shown"));
    // The file's name, then the program's name once.
    QCOMPARE(window.windowTitle(), QStringLiteral("small-log.dat \u2014 MTBE Delivery History"));
    QCOMPARE(window.windowFilePath(), SmallLog());
}

// A negative length means that no file is created. The other row makes a file of a billion records
// by setting its length, without writing data.
void HistoryWindowTest::unreadableLog_data() {
    QTest::addColumn<qint64>("sparseLength"); // -1: no file at all
    QTest::addColumn<QString>("reason");

    // clang-format off
    QTest::newRow("missing file")                          << qint64(-1)                                     << MissingFileReason();
    // A billion slots would make the table's header allocate gigabytes and crash.
    QTest::newRow("sparse file beyond the records shown") << qint64(1'000'000'000) * LogRecordSize          << "it holds 1,000,000,000 records, more than the 10,000,000 the history can show; it is not a delivery log, or it is damaged";
    // clang-format on
}

void HistoryWindowTest::unreadableLog() {
    QFETCH(qint64, sparseLength);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("log.dat"));
    if (sparseLength >= 0) {
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(sparseLength));
    }
    HistoryWindow window(log);
    QCOMPARE(window.model().rowCount(), 0);
    QCOMPARE(Summary(window),
             QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(log), reason));
}

void HistoryWindowTest::notADeliveryLog_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sentence"); // empty: the file reads as a log
    QTest::addColumn<int>("rows");

    const LogNumbers numbers{1, 800, 200, 5, 1, 0};
    const QByteArray dated1970 = Bytes({Record("Premium", At(1970, 1, 1, 0, 0, 0), numbers)});
    // clang-format off
    QTest::newRow("every slot damaged")        << QByteArray(40 * LogRecordSize, '\xFF')  << "log.dat does not look like a delivery log: 40 of 40 records are damaged" << 40;
    QTest::newRow("dates outside the range")   << dated1970 + dated1970 + dated1970       << "log.dat does not look like a delivery log: 3 of 3 records are damaged"   << 3;
    QTest::newRow("shorter than one record")   << QByteArray(30, 'x')                      << "log.dat does not look like a delivery log: its 30 bytes are not one whole record" << 0;
    QTest::newRow("a log with a damaged slot") << Fixture(QStringLiteral("small-log.dat")) << ""                                                                           << 13;
    QTest::newRow("an empty log")              << QByteArray()                             << ""                                                                           << 0;
    // clang-format on
}

// A file that is no log says so in a sentence above the table and in the status line; its
// rows stay there for whoever wants to look at them.
void HistoryWindowTest::notADeliveryLog() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sentence);
    QFETCH(int, rows);

    QTemporaryDir folder;
    HistoryWindow window(WriteLog(folder.path(), bytes));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* banner = window.findChild<QLabel*>(QStringLiteral("notALog"));
    QVERIFY(banner);
    QCOMPARE(banner->isVisible(), !sentence.isEmpty());
    if (!sentence.isEmpty()) {
        QCOMPARE(banner->text(), sentence);
        QVERIFY2(Summary(window).startsWith(sentence + QStringLiteral("; ")),
                 qPrintable(Summary(window)));
    }
    QCOMPARE(window.model().rowCount(), rows);
}

void HistoryWindowTest::fileChangedWhileShown_data() {
    QTest::addColumn<qint64>("newSize");
    QTest::addColumn<qint64>("newestRecord");
    QTest::addColumn<QString>("summary");

    // clang-format off
    QTest::newRow("cut back to two saves")    << qint64(8 * LogRecordSize)     << qint64(8)  << QStringLiteral("8 records in 2 saves");
    // Three of save 1's four records remain, plus 5 bytes. The incomplete save adds nothing to the
    // damaged count of the summary; only the stray bytes are mentioned.
    QTest::newRow("cut back inside a record") << qint64(3 * LogRecordSize + 5) << qint64(3)  << QStringLiteral("3 records in 1 saves; the last 5 bytes are not a whole record and are not shown");
    // With no rows, records.value(0) below gives 0, which is why the newest record is 0 here.
    QTest::newRow("emptied")                  << qint64(0)                     << qint64(0)  << QStringLiteral("0 records in 0 saves");
    // The 30 stray bytes become part of a whole record 14, which counts as a fifth save, and the
    // remark about the unfinished end disappears.
    QTest::newRow("grown by one record")      << qint64(14 * LogRecordSize)    << qint64(14) << QStringLiteral("14 records in 5 saves; 1 damaged (tinted, see Check)");
    // clang-format on
}

// The calculator cuts log.dat back after a failed save and appends at every exit; the window
// notices on its next read and shows the file as it now is.
void HistoryWindowTest::fileChangedWhileShown() {
    QFETCH(qint64, newSize);
    QFETCH(qint64, newestRecord);
    QFETCH(QString, summary);

    QTemporaryDir folder;
    const QString path = WriteLog(folder.path(), Fixture(QStringLiteral("small-log.dat")));
    HistoryWindow window(path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Growing completes the torn record at the end with zero bytes, which read as numbers.
    QVERIFY(QFile::resize(path, newSize));

    QTableView* table = window.findChild<QTableView*>(QStringLiteral("table"));
    table->viewport()->update();
    QTRY_COMPARE(Summary(window), summary);
    const QList<qint64> records = ShownRecords(window.model());
    QCOMPARE(records.value(0), newestRecord);
    QCOMPARE(records.size(), newestRecord);
}

// "Print..." goes through the system's print dialog to the printer chosen there, here the
// dialog's PDF file; the job is named after the log.
void HistoryWindowTest::printedThroughTheDialog() {
    if (OnWindows())
        QSKIP(SystemsPrintDialog);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("history.pdf"));
    HistoryWindow window(SmallLog());
    window.reportPrinter().setOutputFormat(QPrinter::PdfFormat);
    window.reportPrinter().setOutputFileName(pdf);
    {
        PrintDialogAnswerer answerer(true);
        window.print();
        QCOMPARE(answerer.dialogs, 1);
    }
    QCOMPARE(window.reportPrinter().docName(),
             QStringLiteral("MTBE delivery history \u2013 small-log.dat"));
    const QStringList lines = PdfTextLines(pdf);
    const auto found = [&](const QString& wanted) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.simplified() == wanted; });
    };
    const QString page = lines.join(u'\n');
    QVERIFY2(found("3/4/24 7:15 AM Regular 1 800 200 0.00 5.00 4.00 YES 9 1 1"), qPrintable(page));
    QVERIFY2(found("4/11/24 4:45 PM Super \"98\" 3000 1000 0.13 0.75 0.60 YES Incalculable 2 6"),
             qPrintable(page));
    QVERIFY2(found("Page 1 of 1"), qPrintable(page));
    QCOMPARE(Summary(window), QStringLiteral("13 rows sent to the printer"));
}

void HistoryWindowTest::cancelledDialogPrintsNothing() {
    if (OnWindows())
        QSKIP(SystemsPrintDialog);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("history.pdf"));
    HistoryWindow window(SmallLog());
    const QString before = Summary(window);
    window.reportPrinter().setOutputFormat(QPrinter::PdfFormat);
    window.reportPrinter().setOutputFileName(pdf);
    PrintDialogAnswerer answerer(false);
    window.print();
    QCOMPARE(answerer.dialogs, 1);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(Summary(window), before);
}

// The preview shows the pages the paper gets: one way of laying them out for both.
void HistoryWindowTest::previewShowsThePagesPrinted() {
    if (OnWindows())
        QSKIP(SystemsPrintDialog);
    QTemporaryDir folder;
    HistoryWindow window(WriteLog(folder.path(), ManyRecords(400)));
    const QString pdf = folder.filePath(QStringLiteral("history.pdf"));
    window.reportPrinter().setOutputFormat(QPrinter::PdfFormat);
    window.reportPrinter().setOutputFileName(pdf);
    int previewPages = 0;
    {
        PrintDialogAnswerer answerer(false);
        window.printPreview();
        previewPages = answerer.previewPages;
    }
    QVERIFY(!QFile::exists(pdf));
    {
        PrintDialogAnswerer answerer(true);
        window.print();
    }
    QVERIFY2(previewPages > 1, qPrintable(QString::number(previewPages)));
    QCOMPARE(PdfPageCount(pdf), previewPages);
}

void HistoryWindowTest::longPrintAsked_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("dialogs");

    QTest::newRow("yes opens the print dialog") << "Yes" << 1;
    QTest::newRow("no prints nothing") << "No" << 0;
}

// A whole log can run to thousands of pages, so more than 2,000 rows are printed only when
// the operator says so.
void HistoryWindowTest::longPrintAsked() {
    QFETCH(QString, answer);
    QFETCH(int, dialogs);
    if (OnWindows() && dialogs > 0)
        QSKIP(SystemsPrintDialog);

    QTemporaryDir folder;
    HistoryWindow window(WriteLog(folder.path(), ManyRecords(2001)));
    MessageAnswerer answerer(answer);
    PrintDialogAnswerer printDialogs(false);
    window.print();
    QCOMPARE(answerer.texts, QStringList{"Print all 2,001 rows shown? The filters print fewer."});
    QCOMPARE(printDialogs.dialogs, dialogs);
}

void HistoryWindowTest::exportCsvOfShownRows() {
    QTemporaryDir folder;
    HistoryWindow window(SmallLog());
    const QString all = folder.filePath(QStringLiteral("all.csv"));
    QVERIFY(window.exportCsv(all));
    QFile written(all);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), Fixture(QStringLiteral("small-log.csv")));
    QCOMPARE(Summary(window),
             QStringLiteral("13 rows written to %1").arg(QDir::toNativeSeparators(all)));

    window.model().setNameFilter(QStringLiteral("mid"));
    const QString some = folder.filePath(QStringLiteral("mid.csv"));
    QVERIFY(window.exportCsv(some));
    QFile filtered(some);
    QVERIFY(filtered.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = filtered.readAll().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[1].contains(",Mid-grade,") && lines[2].contains(",Mid-grade,"));
}

void HistoryWindowTest::proposedCsvFile_data() {
    QTest::addColumn<QString>("nameFilter");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("file");

    // clang-format off
    QTest::newRow("every row")             << QString()              << QDate()             << "small-log-deliveries-2024-03-04-to-2024-05-02.csv";
    QTest::newRow("from a day on")         << QString()              << QDate(2024, 4, 1)   << "small-log-deliveries-2024-04-11-to-2024-05-02.csv";
    QTest::newRow("the days of one tank")  << QStringLiteral("diesel") << QDate()           << "small-log-deliveries-2024-04-11-to-2024-04-11.csv";
    QTest::newRow("no row shown")          << QStringLiteral("kerosene") << QDate()         << "small-log-deliveries.csv";
    // clang-format on
}

// "Export CSV" proposes a file in the documents folder named after the log and the days of
// the rows shown, so that exports of several views do not overwrite each other.
void HistoryWindowTest::proposedCsvFile() {
    QFETCH(QString, nameFilter);
    QFETCH(QDate, from);
    QFETCH(QString, file);

    HistoryWindow window(SmallLog());
    HistoryFilter filter;
    filter.name = nameFilter;
    filter.from = from;
    window.model().setFilter(filter);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(!documents.isEmpty());
    QCOMPARE(window.proposedCsvFile(), QDir(documents).filePath(file));
}

void HistoryWindowTest::exportFailureTold() {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("no such folder/history.csv"));
    HistoryWindow window(SmallLog());
    MessageAnswerer answerer(QStringLiteral("OK"));
    QVERIFY(!window.exportCsv(target));
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY2(answerer.texts.front().startsWith(QStringLiteral("The CSV file %1 was not written: ")
                                                   .arg(QDir::toNativeSeparators(target))),
             qPrintable(answerer.texts.front()));
    // One period, also after a reason that ends in its own (as Windows' reasons do).
    QVERIFY2(!answerer.texts.front().endsWith(QStringLiteral("..")),
             qPrintable(answerer.texts.front()));
    QVERIFY(!QFile::exists(target));
}

// Qt 6.4's QSaveFile reports success for a small file whose buffered bytes did not fit, and
// leaves an empty file: the export must see the full disk and leave no file behind.
// Mounting needs root (and Linux): without it the test skips with mount's own reason. A disk
// with room for part of the CSV takes that part first: the write that fails then must still
// give the system's reason.
void HistoryWindowTest::exportToFullDisk_data() {
    QTest::addColumn<qint64>("room");

    QTest::newRow("no room at all") << qint64(0);
    QTest::newRow("room for part of the CSV") << qint64(8192);
}

void HistoryWindowTest::exportToFullDisk() {
    QFETCH(qint64, room);

    QTemporaryDir logFolder;
    const QByteArray log = ManyRecords(1000); // about 80 KB of CSV, more than the room left
    QTemporaryDir folder;
    const Mount disk({"-t", "tmpfs", "-o", "size=64k", "tmpfs"}, folder.path());
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + disk.failure()));
    FillUpLeaving(folder.filePath(QStringLiteral("filler")), room);

    const QString target = folder.filePath(QStringLiteral("history.csv"));
    HistoryWindow window(WriteLog(logFolder.path(), log));
    MessageAnswerer answerer(QStringLiteral("OK"));
    QVERIFY(!window.exportCsv(target));
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY2(answerer.texts.front().contains(qt_error_string(ENOSPC)),
             qPrintable(answerer.texts.front()));
    QVERIFY(!QFile::exists(target));
}

void HistoryWindowTest::exportOntoTheShownLogRefused_data() {
    QTest::addColumn<QString>("target"); // in the log's folder
    QTest::addColumn<QString>("made");   // how the target is made: "", "hard" or "symbolic"

    // clang-format off
    QTest::newRow("the log's own name")       << "log.dat"        << "";
    QTest::newRow("the name written otherwise") << "sub/../log.dat" << "";
    QTest::newRow("a hard link of the log")   << "backup.dat"     << "hard";
    QTest::newRow("a link to the log")        << "history.csv"    << "symbolic";
    // clang-format on
}

// The export replaces its file: onto the log it shows, it would replace the log by the CSV.
void HistoryWindowTest::exportOntoTheShownLogRefused() {
    QFETCH(QString, target);
    QFETCH(QString, made);

    QTemporaryDir folder;
    const QByteArray bytes = Fixture(QStringLiteral("small-log.dat"));
    const QString log = WriteLog(folder.path(), bytes);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QString path = folder.filePath(target);
    if (made == QLatin1String("hard") && !MakeHardLink(log, path))
        QSKIP("this file system makes no hard link");
    if (made == QLatin1String("symbolic") && !MakeSymbolicLink(QStringLiteral("log.dat"), path))
        QSKIP("this system makes no symbolic link here");
    HistoryWindow window(log);
    MessageAnswerer answerer(QStringLiteral("OK"));
    QVERIFY(!window.exportCsv(path));
    QCOMPARE(answerer.texts,
             QStringList{QStringLiteral("The CSV file %1 was not written: it is the delivery log "
                                        "shown (%2), which the CSV would replace. Choose another "
                                        "name.")
                             .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(log))});
    QCOMPARE(FileBytes(log), bytes);
    QCOMPARE(QFileInfo(path).isSymLink(), made == QLatin1String("symbolic"));
}

void HistoryWindowTest::menuActions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("onToolbar");

    // clang-format off
    QTest::newRow("open")             << "open"      << "&File" << QKeySequence(QKeySequence::Open)             << true;
    QTest::newRow("reload")           << "reload"    << "&File" << QKeySequence(QKeySequence::Refresh)          << true;
    QTest::newRow("export")           << "exportCsv" << "&File" << QKeySequence(QStringLiteral("Ctrl+Shift+E")) << true;
    QTest::newRow("print")            << "print"     << "&File" << QKeySequence(QKeySequence::Print)            << true;
    QTest::newRow("quit or exit")     << "quit"      << "&File" << QKeySequence(QString::fromLatin1(OnWindows() ? "Alt+F4" : "Ctrl+Q")) << false;
    QTest::newRow("manual")           << "manual"    << "&Help" << QKeySequence(Qt::Key_F1)                     << false;
    QTest::newRow("about")            << "about"     << "&Help" << QKeySequence()                               << false;
    QTest::newRow("print preview")    << "printPreview" << "&File" << QKeySequence()                        << false;
    QTest::newRow("to the tank name") << "find"      << "&View" << QKeySequence(QKeySequence::Find)             << false;
    // clang-format on
}

// Every toolbar action is in a menu too, so the keyboard and a screen reader reach it.
void HistoryWindowTest::menuActions() {
    QFETCH(QString, action);
    QFETCH(QString, menu);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, onToolbar);

    HistoryWindow window(SmallLog());
    auto* found = window.findChild<QAction*>(action);
    QVERIFY(found);
    QCOMPARE(found->shortcut(), keys);
    QStringList menus;
    for (QAction* entry : window.menuBar()->actions())
        if (entry->menu() && entry->menu()->actions().contains(found))
            menus << entry->text();
    QCOMPARE(menus, QStringList{menu});
    QCOMPARE(window.findChild<QToolBar*>(QStringLiteral("tools"))->actions().contains(found),
             onToolbar);
}

void HistoryWindowTest::fieldsNamedByTheirLabels_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");

    QTest::newRow("tank name") << "filter"
                               << "Tank name:";
    QTest::newRow("label") << "label"
                           << "Label required:";
}

// A screen reader says the label of a field: the label is the field's buddy and names it,
// with no spaces before it to be read out.
void HistoryWindowTest::fieldsNamedByTheirLabels() {
    QFETCH(QString, field);
    QFETCH(QString, name);

    HistoryWindow window(SmallLog());
    auto* widget = window.findChild<QWidget*>(field);
    QVERIFY(widget);
    QStringList buddies;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() == widget)
            buddies << label->text();
    QCOMPARE(buddies, QStringList{name});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QStringList labelledBy;
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labelledBy << other->text(QAccessible::Name);
    QCOMPARE(labelledBy, QStringList{name});
    QCOMPARE(widget->accessibleName(), name);
    // Qt on Linux names a combo box by its item for screen readers, which read the label
    // relation above; the others take the name.
    if (!qobject_cast<QComboBox*>(widget) || OnWindows())
        QCOMPARE(accessible->text(QAccessible::Name), name);
}

// From and To say "no limit" until their check box is on; a limit switched on starts from the
// first or the last day shown, and a date that cannot be read never stands in the field.
void HistoryWindowTest::dateLimits() {
    HistoryWindow window(SmallLog());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* from = window.findChild<QDateEdit*>(QStringLiteral("from"));
    auto* fromLimit = window.findChild<QCheckBox*>(QStringLiteral("fromLimit"));
    auto* to = window.findChild<QDateEdit*>(QStringLiteral("to"));
    QVERIFY(from && fromLimit && to);
    QCOMPARE(from->text(), QStringLiteral("no limit"));
    QCOMPARE(to->text(), QStringLiteral("no limit"));
    QVERIFY(!from->isEnabled());
    QVERIFY(from->calendarPopup());
    QCOMPARE(QAccessible::queryAccessibleInterface(from)->text(QAccessible::Name),
             QStringLiteral("From"));

    fromLimit->click();
    QVERIFY(from->isEnabled());
    QCOMPARE(from->date(), QDate(2024, 3, 4));
    from->setFocus();
    from->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(from, QStringLiteral("13")); // no 13th month: the field keeps a date
    QTest::keyClick(from, Qt::Key_Tab);
    QVERIFY(from->date().isValid());
    QCOMPARE(from->text(), from->date().toString(Qt::ISODate));
    QTRY_COMPARE(window.model().history().filter().from, from->date());

    fromLimit->click();
    QCOMPARE(from->text(), QStringLiteral("no limit"));
    QTRY_VERIFY(window.model().history().filter().from.isNull());
}

// The table has a name of its own for a screen reader, not only its headers.
void HistoryWindowTest::tableNamed() {
    HistoryWindow window(SmallLog());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(
        window.findChild<QTableView*>(QStringLiteral("table")));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Delivery records"));
}

// The first time, the window fits the screen it opens on, whatever its size and scale: every
// control, the table and the status line inside the screen and shown. ctest runs this test
// on small screens too (tests/history/CMakeLists.txt).
void HistoryWindowTest::fitsTheScreen() {
    HistoryWindow window(SmallLog());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    qInfo("screen %dx%d at %g device pixels a pixel", screen.width(), screen.height(),
          window.screen()->devicePixelRatio());
    QVERIFY2(screen.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    QStringList controls{"filter", "from", "to", "label", "deliveriesOnly", "table", "summary"};
    for (const QString& name : controls) {
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        QVERIFY2(window.rect().contains(inWindow) && !control->visibleRegion().isEmpty(),
                 qPrintable(name));
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(name));
    }
    for (auto* tools : window.findChildren<QToolBar*>())
        for (QAction* action : tools->actions())
            QVERIFY2(tools->widgetForAction(action)->isVisible(), qPrintable(action->text()));
}

// What the window was left as comes back at the next start: place and size, column widths,
// the sort and every filter.
void HistoryWindowTest::remembersItsSettings() {
    const int tank = static_cast<int>(HistoryColumn::Tank);
    const int refills = static_cast<int>(HistoryColumn::Refills);
    QRect geometry;
    {
        HistoryWindow window(SmallLog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(QRect(QPoint(20, 30), QSize(640, 420)));
        geometry = window.geometry();
        window.findChild<QLineEdit*>(QStringLiteral("filter"))->setText(QStringLiteral("e"));
        window.findChild<QComboBox*>(QStringLiteral("label"))->setCurrentIndex(1);
        window.findChild<QCheckBox*>(QStringLiteral("deliveriesOnly"))->setChecked(true);
        auto* table = window.findChild<QTableView*>(QStringLiteral("table"));
        table->sortByColumn(refills, Qt::DescendingOrder);
        table->horizontalHeader()->resizeSection(tank, 222);
        window.close();
    }
    HistoryWindow window(SmallLog());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), geometry);
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("filter"))->text(), QStringLiteral("e"));
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("label"))->currentIndex(), 1);
    QVERIFY(window.findChild<QCheckBox*>(QStringLiteral("deliveriesOnly"))->isChecked());
    QHeaderView* header =
        window.findChild<QTableView*>(QStringLiteral("table"))->horizontalHeader();
    QCOMPARE(header->sectionSize(tank), 222);
    QCOMPARE(header->sortIndicatorSection(), refills);
    // Names with an "e", label required, fuel delivered, by refills down ("Incalculable" and
    // the empty cell last): at once, not after the typing pause.
    QCOMPARE(ShownRecords(window.model()), (QList<qint64>{1, 2, 6, 9}));
    QCOMPARE(window.model().history().sortOrder(), Qt::DescendingOrder);
}

// A window left larger than the screen it opens on now, or beyond its edge, comes back
// within it.
void HistoryWindowTest::restoredWithinTheScreen() {
    {
        HistoryWindow window(SmallLog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(QRect(QPoint(3000, 2000), QSize(4000, 3000)));
        window.close();
    }
    HistoryWindow window(SmallLog());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(screen.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
}

// A click sorts by the column, a second one reverses, a third one shows newest save first.
void HistoryWindowTest::sortedByHeaderClick() {
    HistoryWindow window(SmallLog());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHeaderView* header =
        window.findChild<QTableView*>(QStringLiteral("table"))->horizontalHeader();
    const int refills = static_cast<int>(HistoryColumn::Refills);
    const QPoint title(header->sectionViewportPosition(refills) + header->sectionSize(refills) / 2,
                       header->height() / 2);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(ShownRecords(window.model()),
             (QList<qint64>{3, 13, 12, 11, 10, 8, 7, 4, 2, 1, 6, 5, 9}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(ShownRecords(window.model()),
             (QList<qint64>{1, 2, 13, 12, 11, 10, 8, 7, 4, 3, 6, 5, 9}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(ShownRecords(window.model()),
             (QList<qint64>{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

// The File menu ends in the platform's way out: Exit on Windows, Quit elsewhere.
void HistoryWindowTest::fileMenuEndsInTheWayOut() {
    HistoryWindow window(SmallLog());
    QMenu* file = window.menuBar()->actions().front()->menu();
    QVERIFY(file);
    QAction* last = file->actions().back();
    QCOMPARE(last->objectName(), QStringLiteral("quit"));
    QCOMPARE(last->text(), QString::fromLatin1(OnWindows() ? "E&xit" : "&Quit"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    last->trigger();
    QVERIFY(!window.isVisible());
}

// F1 shows the manual page, as the installed one reads, in a window of its own.
void HistoryWindowTest::manualOnF1() {
    HistoryWindow window(SmallLog());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    auto* manual = window.findChild<QDialog*>(QStringLiteral("manualWindow"));
    QVERIFY(manual);
    QTRY_VERIFY(manual->isVisible());
    const QString text = manual->findChild<QPlainTextEdit*>()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("mtbe-history - show the delivery log")),
             qPrintable(text.left(400)));
    QVERIFY2(text.contains(QStringLiteral("EXIT STATUS")), qPrintable(text.left(400)));
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("@[A-Z_]+@"))),
             "every value of the page filled in");
}

void HistoryWindowTest::aboutBox() {
    HistoryWindow window(SmallLog());
    MessageAnswerer answerer(QStringLiteral("OK"));
    window.findChild<QAction*>(QStringLiteral("about"))->trigger();
    QCOMPARE(answerer.texts.size(), 1);
    const QString& text = answerer.texts.front();
    for (const QString& part :
         {QStringLiteral("MTBE Delivery History</b> ") + QString::fromLatin1(ProgramVersion),
          QStringLiteral("Copyright ") + QString::fromLatin1(OrganizationName),
          QStringLiteral("no licence to copy"),
          QStringLiteral("running on Qt ") + QString::fromLatin1(qVersion())})
        QVERIFY2(text.contains(part), qPrintable(text));
}

// Alt and a letter reaches one thing only: a menu of the menu bar or a control of the window.
void HistoryWindowTest::windowMnemonicsDistinct() {
    HistoryWindow window(SmallLog());
    QStringList texts;
    for (QAction* menu : window.menuBar()->actions())
        texts << menu->text();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text();
    for (QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    QStringList keys;
    for (const QString& text : texts) {
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty())
            continue;
        QVERIFY2(!keys.contains(key), qPrintable(text + QStringLiteral(" takes ") + key));
        keys << key;
    }
    QVERIFY2(keys.size() >= 7, qPrintable(keys.join(u' '))); // the menus and the filters
}

// Every entry of the Sort menu is one key away, and no two share the key.
void HistoryWindowTest::sortMenuKeysDistinct() {
    HistoryWindow window(SmallLog());
    auto* menu = window.findChild<QMenu*>(QStringLiteral("sortMenu"));
    QVERIFY(menu);
    QStringList keys;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        QVERIFY2(!key.isEmpty(), qPrintable(action->text()));
        QVERIFY2(!keys.contains(key.toString()), qPrintable(action->text()));
        keys << key.toString();
    }
    QCOMPARE(keys.size(), HistoryColumnCount + 1); // the columns and newest save first
}

// Open, filter by name, dates and label, sort, export, print and quit: keys only.
void HistoryWindowTest::keyboardOnly() {
    QTemporaryDir folder;
    HistoryWindow window(folder.filePath(QStringLiteral("missing.dat"))); // not there
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto press = [&window](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &window, static_cast<Qt::Key>(key), modifiers);
    };
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };

    // The log is opened from the scratch folder, so that the dialogs propose nothing else.
    // Qt's own dialog: Windows' is no widget a test can type into (and keyboard-operable of
    // its own).
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QString log = WriteLog(folder.path(), Fixture(QStringLiteral("small-log.dat")));
    {
        FileDialogTyper typer(log);
        press(Qt::Key_O, Qt::ControlModifier);
        QVERIFY(typer.answered);
    }
    QCOMPARE(window.model().rowCount(), 13);
    QCOMPARE(window.windowTitle(), QStringLiteral("log.dat \u2014 MTBE Delivery History"));
    // A window manager gives the window the keyboard back when a dialog closes; this
    // platform leaves that to the program.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    press(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(focusName(), QStringLiteral("filter"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("regular"));
    QTRY_COMPARE(ShownRecords(window.model()), (QList<qint64>{10, 9, 1}));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("label"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QTRY_COMPARE(window.model().rowCount(), 0); // label not required
    press(Qt::Key_Up);
    QTRY_COMPARE(ShownRecords(window.model()), (QList<qint64>{10, 9, 1}));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("deliveriesOnly"));
    press(Qt::Key_Space);
    QTRY_COMPARE(ShownRecords(window.model()), (QList<qint64>{9, 1})); // 10 got no fuel
    press(Qt::Key_Space);
    QTRY_COMPARE(ShownRecords(window.model()), (QList<qint64>{10, 9, 1}));
    // A date limit is switched on first; it starts from the first (or last) day shown.
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("fromLimit"));
    press(Qt::Key_Space);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("from"));
    QCOMPARE(window.findChild<QDateEdit*>(QStringLiteral("from"))->date(), QDate(2024, 3, 4));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2024-05-02"));
    QTRY_COMPARE(ShownRecords(window.model()), (QList<qint64>{10, 9}));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("toLimit"));
    press(Qt::Key_Space);
    QCOMPARE(window.findChild<QDateEdit*>(QStringLiteral("to"))->date(), QDate(2024, 5, 2));
    QTRY_COMPARE(ShownRecords(window.model()), (QList<qint64>{10, 9}));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("to"));
    // Tab in a date field goes on to its month and day first, as Qt's date fields do.
    for (int section = 0; section < 3 && focusName() == QStringLiteral("to"); ++section)
        press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("table"));
    press(Qt::Key_Tab);
    QVERIFY2(focusName() != QStringLiteral("table"), "Tab leaves the table");

    // Sort > Gallons remaining, then again for the other direction.
    press(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_R);
    QCOMPARE(ShownRecords(window.model()), (QList<qint64>{10, 9}));
    press(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_R);
    QCOMPARE(ShownRecords(window.model()), (QList<qint64>{9, 10}));
    QHeaderView* header =
        window.findChild<QTableView*>(QStringLiteral("table"))->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), static_cast<int>(HistoryColumn::GallonsRemaining));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    const QString csv = folder.filePath(QStringLiteral("regular.csv"));
    {
        FileDialogTyper typer(csv);
        press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(typer.answered);
    }
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[1].startsWith("2024-05-02T06:00:00,Regular 1,900,"), lines[1]);
    QVERIFY2(lines[2].startsWith("2024-05-02T06:30:00,Regular 1,0,"), lines[2]);

    if (OnWindows())
        QSKIP(SystemsPrintDialog);
    const QString pdf = folder.filePath(QStringLiteral("regular.pdf"));
    window.reportPrinter().setOutputFormat(QPrinter::PdfFormat);
    window.reportPrinter().setOutputFileName(pdf);
    {
        PrintDialogAnswerer answerer(true);
        press(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(answerer.dialogs, 1);
    }
    const QStringList tanks =
        PdfTextLines(pdf).filter(QRegularExpression(QStringLiteral(" Regular 1 ")));
    QCOMPARE(tanks.size(), 2);
    QVERIFY2(tanks[0].simplified().startsWith(QStringLiteral("5/2/24 6:00 AM Regular 1 900 100 ")),
             qPrintable(tanks[0]));
    QVERIFY2(tanks[1].simplified().startsWith(QStringLiteral("5/2/24 6:30 AM Regular 1 0 0 ")),
             qPrintable(tanks[1]));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    press(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!window.isVisible());
}

void HistoryWindowTest::exportWithByteOrderMark() {
    QTemporaryDir folder;
    HistoryWindow window(SmallLog());
    window.setCsvOptions({true});
    const QString csv = folder.filePath(QStringLiteral("all.csv"));
    QVERIFY(window.exportCsv(csv));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), "\xEF\xBB\xBF" + Fixture(QStringLiteral("small-log.csv")));
}

// The tests create widgets, so this main provides a full QApplication and needs a platform to show
// windows on.
QTEST_MAIN(HistoryWindowTest)
#include "tst_historywindow.moc"
