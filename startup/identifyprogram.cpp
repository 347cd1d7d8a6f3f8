#include "startup/identifyprogram.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

namespace mtbe {

namespace {

// The sizes up to 64 px rendered from the emblem drawing at build time (startup/CMakeLists.txt),
// as raw premultiplied RGBA: PNGs would be decoded at every start.
QIcon EmblemIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        const QByteArray pixels =
            QResource(QStringLiteral(":/mtbe/icons/%1x%1.rgba").arg(size)).uncompressedData();
        if (pixels.size() != qsizetype(size) * size * 4)
            continue;
        // copy(): the pixels go with the resource's data, which ends here.
        icon.addPixmap(
            QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixels.constData()), size,
                                      size, size * 4, QImage::Format_RGBA8888_Premultiplied)
                                   .copy()));
    }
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
