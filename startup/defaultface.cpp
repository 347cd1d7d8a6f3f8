/*
 * Replaces a monospaced application font with a proportional one, judged by the font that
 * QFontInfo finds really in use.
 */
#include "startup/defaultface.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>

namespace mtbe {

void UseProportionalDefaultFace() {
    QFont face = QApplication::font();
    if (!QFontInfo(face).fixedPitch())
        return;
    face.setFamilies({QStringLiteral("Liberation Sans")});
    QApplication::setFont(face);
}

} // namespace mtbe
