/*
 * Paints a push button in two passes, the style drawing the button and a separate call drawing its
 * caption, and builds such buttons from ButtonDesign entries.
 */
#include "screens/screenbutton.h"

#include "screens/designunits.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace mtbe {

ScreenButton::ScreenButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void ScreenButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption leaves the option before the style draws, so CE_PushButton paints a button
    // without text. Left in, it would be drawn twice, the second time over the first.
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // Where the style would put it: centred in its room, shifted while pressed.
    QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        room.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawItemText(room, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip,
                         option.palette, isEnabled(), caption, QPalette::ButtonText);
}

QPushButton* MakeButton(QWidget& screen, const ButtonDesign& design, const QFont& face) {
    // The screen is the button's parent and deletes it with its other children, so whoever takes
    // the returned pointer does not own it.
    auto* button = new ScreenButton(QLatin1String(design.caption), &screen);
    button->setObjectName(QLatin1String(design.objectName));
    button->setGeometry(TwipsRect(design.left, design.top, design.width, design.height));
    button->setFont(face);
    button->setAutoDefault(false);
    button->setAccessibleName(QLatin1String(design.caption));
    button->setAccessibleDescription(QLatin1String(design.description));
    return button;
}

QFont SystemButtonFace() {
    return DesignFont(QStringLiteral("MS Sans Serif"), 8.25, FontStyle::Regular);
}

} // namespace mtbe
