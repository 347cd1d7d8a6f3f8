#include "history/saveshadingdelegate.h"

#include "history/historytablemodel.h"

#include <QPalette>

namespace mtbe {

namespace {

// A sixth of the selection colour over the base: clearly a shade in light and dark themes
// alike, and never mistaken for a selected row.
QColor SecondShade(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor tint = palette.color(QPalette::Highlight);
    const auto mix = [](int from, int to) { return from + (to - from) / 6; };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

} // namespace

QColor SaveShadingDelegate::flaggedColor() {
    return QColor(0xFF, 0xD0, 0xC8);
}

void SaveShadingDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant save = index.data(HistoryTableModel::SaveRole);
    if (!save.isValid())
        return;
    if (index.data(HistoryTableModel::FlaggedRole).toBool()) {
        option->backgroundBrush = flaggedColor();
        option->palette.setColor(QPalette::Text, Qt::black);
    } else {
        const bool odd = save.toLongLong() % 2 != 0;
        option->backgroundBrush =
            odd ? QBrush(SecondShade(option->palette)) : option->palette.brush(QPalette::Base);
    }
}

} // namespace mtbe
