// The floor for a screen with text: one maximized window holding a text box, a label and a
// button in the faces the start screen sets, shown once. Drawing any text starts fontconfig,
// loads the faces and lays out a document, which the empty window never pays; bench/run
// times the real program against both.

#include "screens/designunits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("textwindow"));

    auto* text = new QTextEdit(&window);
    text->setGeometry(mtbe::TwipsRect(2280, 1440, 5175, 3135));
    text->setFont(
        mtbe::DesignFont(QStringLiteral("Liberation Serif"), 18, mtbe::FontStyle::Regular));
    // As many lines and letters as the start screen's title, so both lay out as much text.
    text->setPlainText(QStringLiteral("Text window\n \n \n"
                                      "A text box, a label and a button in the faces of the start "
                                      "screen\n"));

    auto* label = new QLabel(QStringLiteral("Version 1.0"), &window);
    label->setGeometry(mtbe::TwipsRect(4440, 4080, 1335, 360));
    label->setFont(
        mtbe::DesignFont(QStringLiteral("Liberation Serif"), 9.75, mtbe::FontStyle::BoldItalic));

    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(mtbe::TwipsRect(6360, 5160, 1335, 495));
    button->setFont(
        mtbe::DesignFont(QStringLiteral("Liberation Sans"), 8.25, mtbe::FontStyle::Regular));

    window.showMaximized();
    return app.exec();
}
