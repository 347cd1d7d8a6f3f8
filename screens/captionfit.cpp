#include "screens/captionfit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace mtbe {

namespace {

constexpr int NarrowestStretch = 90; // percent of the face's own width
constexpr int SmallestSize = 10;     // percent of the font's size
// Room kept free of measured ink at the right and bottom edges, in pixels: glyphs are
// measured on the pixel grid, but drawn smoothed and, once tightened, off it.
constexpr qreal InkAllowance = 0.5;

} // namespace

// The tightening is a scale of the drawing, not another font: Qt sets a font in whole
// pixels, a step of some 8 % at these sizes, where a caption is often a fraction of a pixel
// too tall.
FittedCaption::FittedCaption(const QString& caption, const QFont& font, const QSizeF& room,
                             const QPaintDevice* device)
    : caption_(caption), layout_(std::make_unique<QTextLayout>(caption, font, device)) {
    QTextOption wrap(Qt::AlignLeft);
    wrap.setWrapMode(QTextOption::WordWrap);
    layout_->setTextOption(wrap);
    const QFontMetricsF metrics(font, device);
    for (int size = 100; size >= SmallestSize; --size) {
        for (int stretch = 100; stretch >= NarrowestStretch; --stretch) {
            size_ = size / 100.0;
            stretch_ = stretch / 100.0;
            if (layOut(QSizeF(room.width() / widthScale(), room.height() / heightScale()), metrics))
                return;
        }
    }
    // Not even this small fits: the smallest there is, which is as near as it gets.
}

FittedCaption::~FittedCaption() = default;

// Lays the caption out in a room measured in the font's own units; true when every line's
// advance and the ink of every glyph, descenders included, lie inside it.
bool FittedCaption::layOut(const QSizeF& room, const QFontMetricsF& metrics) {
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, top));
        const QRectF ink =
            metrics.tightBoundingRect(caption_.mid(line.textStart(), line.textLength()))
                .translated(0, top + metrics.ascent());
        top += metrics.height();
        right = std::max({right, line.naturalTextWidth(), ink.right()});
        bottom = std::max(bottom, ink.bottom());
    }
    layout_->endLayout();
    return right <= room.width() && bottom + InkAllowance / heightScale() <= room.height();
}

QStringList FittedCaption::lines() const {
    QStringList lines;
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        lines << caption_.mid(line.textStart(), line.textLength());
    }
    return lines;
}

void FittedCaption::draw(QPainter& painter) const {
    painter.save();
    painter.scale(widthScale(), heightScale());
    layout_->draw(&painter, QPointF(0, 0));
    painter.restore();
}

} // namespace mtbe
