#pragma once
// The rule every label's caption is laid out by, so that it always shows whole: word wrap,
// lines spaced by the font's height with no leading, from the top left of the label. A
// caption whose text (every line, descenders included) does not fit its rectangle at the
// label's font is drawn tighter, by the least step that fits: first condensed, down to nine
// tenths of the face's width, then one percent smaller at a time, each size again from the
// full width down. It is never cut.

#include <QSizeF>
#include <QStringList>

#include <memory>

class QFont;
class QFontMetricsF;
class QPaintDevice;
class QPainter;
class QTextLayout;

namespace mtbe {

class FittedCaption {
  public:
    // device gives the resolution the font is measured at (null: the screen's).
    FittedCaption(const QString& caption, const QFont& font, const QSizeF& room,
                  const QPaintDevice* device = nullptr);
    ~FittedCaption();

    // The caption's width and height as drawn, as shares of their size in the font: 1 for
    // a caption that fits as it is.
    qreal widthScale() const { return size_ * stretch_; }
    qreal heightScale() const { return size_; }
    QStringList lines() const;

    // Draws the caption with its top left at the painter's origin, in the painter's pen.
    void draw(QPainter& painter) const;

  private:
    bool layOut(const QSizeF& room, const QFontMetricsF& metrics);

    QString caption_;
    std::unique_ptr<QTextLayout> layout_;
    qreal size_ = 1;
    qreal stretch_ = 1;
};

} // namespace mtbe
