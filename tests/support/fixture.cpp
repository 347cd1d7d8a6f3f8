/*
 * Looks names up in the folder compiled in as MTBE_FIXTURES and reads files whole, ending the
 * program when one cannot be opened.
 */
#include "tests/support/fixture.h"

#include <QFile>

namespace mtbe::test {

QString FixturePath(const QString& name) {
    return QStringLiteral(MTBE_FIXTURES "/") + name;
}

QByteArray Fixture(const QString& name) {
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s cannot be read: %s", qPrintable(name), qPrintable(file.errorString()));
    return file.readAll();
}

} // namespace mtbe::test
