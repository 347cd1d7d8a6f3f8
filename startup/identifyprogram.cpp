#include "startup/identifyprogram.h"

#include <QGuiApplication>
#include <QIcon>

namespace mtbe {

namespace {

// The sizes rendered from the emblem drawing at build time (startup/CMakeLists.txt).
QIcon EmblemIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/mtbe/icons/%1x%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

void IdentifyProgram(const ProgramIdentity& program) {
    QCoreApplication::setApplicationName(QString::fromLatin1(program.command));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
    QCoreApplication::setOrganizationName(QString::fromLatin1(OrganizationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(OrganizationDomain));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(program.desktopId));
    QGuiApplication::setWindowIcon(EmblemIcon());
}

} // namespace mtbe
