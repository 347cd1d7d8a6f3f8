/*
 * Draws its own copy of a bitmap unscaled, over the background that setAutoFillBackground() has Qt
 * paint first.
 */
#include "screens/picturebox.h"

#include <QPainter>

namespace mtbe {

PictureBox::PictureBox(const QPixmap& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

} // namespace mtbe
