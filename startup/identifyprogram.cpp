#include "startup/identifyprogram.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

namespace mtbe {

namespace {

// Every size the build rendered from the emblem drawing for the window (startup/CMakeLists.txt),
// as raw premultiplied RGBA named by its size ("32x32.rgba"): PNGs would be decoded at every
// start.
QIcon EmblemIcon() {
    QIcon icon;
    const QDir icons(QStringLiteral(":/mtbe/icons"));
    for (const QString& name : icons.entryList(QDir::Files)) {
        const int size = name.section(u'x', 0, 0).toInt();
        const QByteArray pixels = QResource(icons.filePath(name)).uncompressedData();
        if (size <= 0 || pixels.size() != qsizetype(size) * size * 4)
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
