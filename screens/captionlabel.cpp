/*
 * Paints the caption from a cached layout, rebuilt on demand when text, font or size differ from
 * those it was made for.
 */
#include "screens/captionlabel.h"

#include "screens/captionfit.h"

#include <QPainter>

namespace mtbe {

CaptionLabel::CaptionLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

// Defined here, where FittedCaption is complete, as unique_ptr needs to delete it.
CaptionLabel::~CaptionLabel() = default;

// The returned reference dangles once a later call rebuilds the layout.
const FittedCaption& CaptionLabel::fitted() const {
    if (!fitted_ || fittedText_ != text() || fittedFont_ != font() || fittedSize_ != size()) {
        fitted_ = std::make_unique<FittedCaption>(text(), font(), QSizeF(size()), this);
        fittedText_ = text();
        fittedFont_ = font();
        fittedSize_ = size();
    }
    return *fitted_;
}

void CaptionLabel::paintCaption(QPainter& painter) const {
    painter.setPen(palette().color(foregroundRole()));
    fitted().draw(painter);
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCaption(painter);
}

} // namespace mtbe
