/*
 * Turns a design record in twips into a QPushButton that the screen, as its parent, deletes; the
 * caller connects the click.
 */
#include "screens/screenbutton.h"

#include "screens/designunits.h"

#include <QPushButton>

namespace mtbe {

QPushButton* MakeButton(QWidget& screen, const ButtonDesign& design, const QFont& face) {
    auto* button = new QPushButton(QLatin1String(design.caption), &screen);
    button->setObjectName(QLatin1String(design.objectName));
    button->setGeometry(TwipsRect(design.left, design.top, design.width, design.height));
    button->setFont(face);
    // Inside a QDialog, Qt would turn this on by itself and let Enter press the focused button.
    button->setAutoDefault(false);
    button->setAccessibleName(QLatin1String(design.caption));
    button->setAccessibleDescription(QLatin1String(design.description));
    return button;
}

QFont SystemButtonFace() {
    return DesignFont(QStringLiteral("MS Sans Serif"), 8.25, FontStyle::Regular);
}

} // namespace mtbe
