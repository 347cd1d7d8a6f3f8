#include "screens/fontsubstitution.h"

#include <QFont>
#include <QFontDatabase>

namespace mtbe {

void InstallFontSubstitutions() {
    // Windows has "MS Sans Serif" as a bitmap face, drawn at a few sizes only, and draws it in
    // its outline twin "Microsoft Sans Serif" instead. Only where no outline "MS Sans Serif"
    // is installed, so that DesignFont asks for the twin directly. "Times New Roman" is
    // Windows' own.
    if (!QFontDatabase::isSmoothlyScalable(QStringLiteral("MS Sans Serif")))
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Microsoft Sans Serif"));
}

} // namespace mtbe
