/*
 * Derives from the data folder's path the name under which a second start reaches the calculator
 * holding that folder.
 */
#include "screens/frontrequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace mtbe {

FrontRequests::FrontRequests(const DataFolder& folder) : name_(NameFor(folder)) {}

FrontRequests::~FrontRequests() = default;

QString FrontRequests::NameFor(const DataFolder& folder) {
    const QFileInfo place(folder.path.isEmpty() ? QDir::currentPath() : folder.path);
    QString path = place.canonicalFilePath();
    // A folder that does not exist has no canonical path; its absolute path is hashed then.
    if (path.isEmpty())
        path = place.absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("mtbe-calculator-") + QString::fromLatin1(digest);
}

} // namespace mtbe
