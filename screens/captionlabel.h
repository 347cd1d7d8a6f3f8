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
    const FittedCaption& fitted() const;
    // Draws the caption with its top left at the painter's origin, not clipped to the label.
    void paintCaption(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // A cache of what the caption looks like, as QLabel keeps its own size hints.
    mutable std::unique_ptr<FittedCaption> fitted_;
    mutable QString fittedText_;
    mutable QFont fittedFont_;
    mutable QSize fittedSize_;
};

} // namespace mtbe
