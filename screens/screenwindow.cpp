/*
 * Gives every screen its caption-only frame and its way of showing, and ignores close events.
 */
#include "screens/screenwindow.h"

#include "screens/designunits.h"

#include <QCloseEvent>

namespace mtbe {

ScreenWindow::ScreenWindow(const QString& caption, int designWidth, int designHeight)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      designArea_(TwipsRect(0, 0, designWidth, designHeight)) {
    setWindowTitle(caption);
    resize(designArea_.size());
}

void ScreenWindow::showScreen() {
    showMaximized();
    activateWindow();
}

void ScreenWindow::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the window open and makes QWidget::close() return false.
    event->ignore();
}

} // namespace mtbe
