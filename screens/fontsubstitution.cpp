#include "screens/fontsubstitution.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>

namespace mtbe {

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

void UseProportionalDefaultFace() {
    QFont face = QApplication::font();
    // QFontInfo describes the face Qt matched, which may differ from the one requested.
    if (!QFontInfo(face).fixedPitch())
        return;
    face.setFamilies({QStringLiteral("Liberation Sans")});
    QApplication::setFont(face);
}

} // namespace mtbe
