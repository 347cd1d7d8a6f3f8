#pragma once

#include <QPixmap>
#include <QWidget>

namespace mtbe {

// Shows a bitmap at its own size from the top-left corner, neither stretched nor centred;
// the rest of the box shows its background. It takes the focus like the other controls.
class PictureBox : public QWidget {
    Q_OBJECT

  public:
    PictureBox(const QPixmap& picture, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

} // namespace mtbe
