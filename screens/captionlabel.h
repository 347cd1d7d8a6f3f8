#pragma once

#include <QLabel>

#include <memory>

namespace mtbe {

class FittedCaption;

// A label that draws its caption by the caption rule (captionfit.h), so the caption shows
// whole in the label's fixed rectangle, drawn a little tighter where it must be.
class CaptionLabel : public QLabel {
    Q_OBJECT

  public:
    CaptionLabel(const QString& caption, QWidget* parent);
    ~CaptionLabel() override;

    // The caption as it is drawn; laid out again once the caption, font or size changed.
    const FittedCaption& fitted();
    // Draws the caption with its top left at the painter's origin, not clipped to the label.
    void paintCaption(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<FittedCaption> fitted_;
    QString fittedText_;
    QFont fittedFont_;
    QSize fittedSize_;
};

} // namespace mtbe
