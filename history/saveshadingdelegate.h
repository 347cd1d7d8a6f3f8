#pragma once
// Paints the history's rows so that saves stand apart: the rows of one save share a shade,
// the next save has the other, and a damaged slot is tinted whatever its save.

#include <QStyledItemDelegate>

namespace mtbe {

class SaveShadingDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QColor flaggedColor();

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace mtbe
