#include "screens/systemcolors.h"

#include <QPalette>
#include <QWidget>

namespace mtbe {

void UseSystemColors(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace mtbe
