// Prints a log the way "Print..." in the history window does, answering the print dialog with
// its default printer, so the end-to-end script can drive a real print server. Prints the
// status line, or the text of the message box that came up, and exits 1 after a message box.
// Usage: history_print_client LOG

#include "history/historywindow.h"
#include "startup/defaultface.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTextStream>
#include <QTimer>

using namespace mtbe;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    UseProportionalDefaultFace();
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: history_print_client LOG\n";
        return 2;
    }
    QTextStream out(stdout);
    HistoryWindow window(arguments[1]);
    bool told = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            dialog->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            out << box->text() << Qt::endl;
            told = true;
            box->accept();
        }
    });
    answer.start(20);
    window.print();
    if (told)
        return 1;
    out << window.findChild<QLabel*>(QStringLiteral("summary"))->text() << Qt::endl;
    return 0;
}
