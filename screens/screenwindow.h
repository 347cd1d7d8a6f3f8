#pragma once

#include <QWidget>

namespace mtbe {

// A top-level screen: a caption and no control box, shown maximized, and deaf to the
// window system's close request (only "Exit Program" ends the program).
class ScreenWindow : public QWidget {
    Q_OBJECT

  public:
    // The design width and height (twips) give the inner size of the restored window.
    ScreenWindow(const QString& caption, int designWidth, int designHeight);

    // Shows the screen maximized and makes it the active window.
    void showScreen();

    // The design area from the top left of the inner area, whatever size the window has now.
    QRect designArea() const { return designArea_; }

    // Gives back the window system's resources of a hidden screen that is never shown again
    // (its window and the image it is drawn into); the controls keep their state.
    void releaseWindow() { destroy(); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QRect designArea_;
};

} // namespace mtbe
