// The floor for start-up and footprint: the least a Qt Widgets program does to put one
// maximized window on the screen. bench/run times it next to the real program.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("barewindow"));
    window.showMaximized();
    return app.exec();
}
