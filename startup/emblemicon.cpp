// Build-time tool: renders the emblem drawing as a square icon of one size, in the format the
// output's name ends with (.png for the desktop, .ico for Windows), or as raw premultiplied
// RGBA bytes, row by row, for a name ending with .rgba (the window icon, read without decoding).
// Usage: emblemicon EMBLEM.svg SIZE OUTPUT.png
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: emblemicon EMBLEM.svg SIZE OUTPUT.png\n");
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    if (!drawing.isValid() || size <= 0) {
        std::fprintf(stderr, "emblemicon: cannot read %s or size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    const QString output = QString::fromLocal8Bit(argv[3]);
    if (output.endsWith(QLatin1String(".rgba"))) {
        const QImage raw = icon.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        QFile file(output);
        const qint64 bytes = raw.sizeInBytes();
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(raw.constBits()), bytes) != bytes) {
            std::fprintf(stderr, "emblemicon: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (!icon.save(output)) {
        std::fprintf(stderr, "emblemicon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
