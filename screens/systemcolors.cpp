/*
 * Sets a widget's background and text colours through its palette, taking them from the theme or
 * from fixed BGR values.
 */
#include "screens/systemcolors.h"

#include "screens/designunits.h"

#include <QPalette>
#include <QWidget>

namespace mtbe {

namespace {

void UseColors(QWidget& widget, QColor back, QColor text) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, text);
    widget.setPalette(palette);
    // Without this a child widget leaves its background unpainted, and the Window colour would not
    // show.
    widget.setAutoFillBackground(true);
}

} // namespace

void UseSystemColors(QWidget& widget) {
    const QPalette& palette = widget.palette();
    UseColors(widget, palette.color(QPalette::Base), palette.color(QPalette::Text));
}

void UseFixedColors(QWidget& widget, std::uint32_t back, std::uint32_t text) {
    UseColors(widget, ColorFromBgr(back), ColorFromBgr(text));
}

} // namespace mtbe
