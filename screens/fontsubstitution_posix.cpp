#include "screens/fontsubstitution.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <utility>

namespace mtbe {

void InstallFontSubstitutions() {
    const std::pair<QString, QString> standIns[] = {
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}};
    // Only for a face that is missing, so that DesignFont can ask for the stand-in directly.
    // The installed families, not hasFamily(): that asks fontconfig for aliases of each name.
    const QStringList installed = QFontDatabase::families();
    for (const auto& [face, standIn] : standIns)
        if (!installed.contains(face, Qt::CaseInsensitive))
            QFont::insertSubstitution(face, standIn);
}

} // namespace mtbe
