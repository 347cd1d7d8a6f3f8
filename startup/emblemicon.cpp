// Build-time tool: renders the emblem drawing as a square icon, in the format the output's
// name ends with: a PNG of one size for the desktop; raw premultiplied RGBA bytes of one size,
// row by row, for a name ending with .rgba (the window icon, read without decoding); or a
// Windows .ico holding one PNG image of each size.
// Usage: emblemicon EMBLEM.svg SIZE[,SIZE...] OUTPUT.png|OUTPUT.rgba|OUTPUT.ico
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

QImage Render(QSvgRenderer& drawing, int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    return icon;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Rgba(const QImage& image) {
    const QImage raw = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return QByteArray(reinterpret_cast<const char*>(raw.constBits()), raw.sizeInBytes());
}

template <typename T> void Append(QByteArray& bytes, T value) {
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// The .ico layout: a 6-byte header, a 16-byte entry per image, then the images; Windows
// takes PNG images in it. A width or height of 256 is written as 0.
QByteArray Ico(const QList<QImage>& icons) {
    QByteArray header;
    QByteArray images;
    Append<quint16>(header, 0);
    Append<quint16>(header, 1);
    Append<quint16>(header, static_cast<quint16>(icons.size()));
    const int start = 6 + 16 * static_cast<int>(icons.size());
    for (const QImage& icon : icons) {
        const QByteArray png = Png(icon);
        header.append(static_cast<char>(icon.width() & 0xFF));
        header.append(static_cast<char>(icon.height() & 0xFF));
        header.append(2, '\0'); // no palette, reserved
        Append<quint16>(header, 1);
        Append<quint16>(header, 32);
        Append<quint32>(header, static_cast<quint32>(png.size()));
        Append<quint32>(header, static_cast<quint32>(start + images.size()));
        images += png;
    }
    return header + images;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(
            stderr,
            "usage: emblemicon EMBLEM.svg SIZE[,SIZE...] OUTPUT.png|OUTPUT.rgba|OUTPUT.ico\n");
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    const QString output = QString::fromLocal8Bit(argv[3]);
    const bool ico = output.endsWith(QLatin1String(".ico"));
    const QStringList sizes = QString::fromLocal8Bit(argv[2]).split(u',');
    QList<QImage> icons;
    for (const QString& text : sizes) {
        const int size = text.toInt();
        if (drawing.isValid() && size > 0 && size <= 256)
            icons.append(Render(drawing, size));
    }
    if (icons.size() != sizes.size() || (!ico && icons.size() != 1)) {
        std::fprintf(stderr,
                     "emblemicon: cannot read %s, or %s is not one size (PNG, RGBA) or sizes "
                     "from 1 to 256 (ICO)\n",
                     argv[1], argv[2]);
        return 1;
    }
    QFile file(output);
    const QByteArray bytes = ico                                       ? Ico(icons)
                             : output.endsWith(QLatin1String(".rgba")) ? Rgba(icons.first())
                                                                       : Png(icons.first());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "emblemicon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
