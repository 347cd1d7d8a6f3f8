// Build-time tool: renders the emblem drawing, in the format the output's name ends with. As a
// square icon: a PNG of one size for the desktop; raw premultiplied RGBA bytes of one size, row
// by row, for a name ending with .rgba (the window icon, read without decoding); or a Windows
// .ico holding one PNG image of each size. Or as the start screen's bitmap: the drawing's
// element "emblem" at one pixel a unit, 8 bits a pixel with a 256-entry palette, uncompressed.
// Usage: emblemicon EMBLEM.svg SIZE[,SIZE...] OUTPUT.png|OUTPUT.rgba|OUTPUT.ico
//        emblemicon EMBLEM.svg OUTPUT.bmp
#include <QBuffer>
#include <QFile>
#include <QHash>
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

// Qt's SVG renderer always antialiases. So the area is drawn eight times larger and each pixel
// takes the colour that covers most of its block: every pixel is one of the drawing's own
// colours, and a palette holds them exactly.
QImage Crisp(QSvgRenderer& drawing, const QRectF& area) {
    constexpr int Fine = 8;
    const QSize size = area.size().toSize();
    QImage fine(size * Fine, QImage::Format_RGB32);
    fine.fill(Qt::white);
    drawing.setViewBox(area);
    QPainter painter(&fine);
    drawing.render(&painter);
    painter.end();

    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QHash<QRgb, int> cover;
            QRgb most = 0;
            for (int v = 0; v < Fine; ++v)
                for (int u = 0; u < Fine; ++u) {
                    const QRgb colour = fine.pixel(x * Fine + u, y * Fine + v);
                    if (++cover[colour] > cover.value(most))
                        most = colour;
                }
            image.setPixel(x, y, most);
        }
    }
    return image;
}

// Empty when the drawing has no emblem or more than 256 colours.
QByteArray Bitmap(QSvgRenderer& drawing) {
    const QRectF area = drawing.boundsOnElement(QStringLiteral("emblem"));
    if (area.isEmpty())
        return {};
    const QImage image = Crisp(drawing, area);

    QList<QRgb> palette;
    QByteArray pixels;
    const int rowSize = (image.width() + 3) / 4 * 4;
    // Bottom row first, each row padded to four bytes.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = image.pixel(x, y);
            qsizetype index = palette.indexOf(colour);
            if (index < 0) {
                index = palette.size();
                palette.append(colour);
            }
            pixels.append(static_cast<char>(index));
        }
        pixels.append(rowSize - image.width(), '\0');
    }
    if (palette.size() > 256)
        return {};
    palette.resize(256, qRgb(0, 0, 0));

    const quint32 offset = 14 + 40 + 4 * 256;
    QByteArray bytes("BM");
    Append<quint32>(bytes, offset + static_cast<quint32>(pixels.size()));
    Append<quint32>(bytes, 0); // reserved
    Append<quint32>(bytes, offset);
    Append<quint32>(bytes, 40);
    Append<qint32>(bytes, image.width());
    Append<qint32>(bytes, image.height()); // positive: bottom-up
    Append<quint16>(bytes, 1);             // planes
    Append<quint16>(bytes, 8);
    Append<quint32>(bytes, 0); // uncompressed
    Append<quint32>(bytes, static_cast<quint32>(pixels.size()));
    Append<qint32>(bytes, 3780); // 96 dots per inch, in dots per metre
    Append<qint32>(bytes, 3780);
    Append<quint32>(bytes, 256); // colours in the palette
    Append<quint32>(bytes, 0);   // all of them important
    for (const QRgb colour : palette) {
        bytes.append(static_cast<char>(qBlue(colour)));
        bytes.append(static_cast<char>(qGreen(colour)));
        bytes.append(static_cast<char>(qRed(colour)));
        bytes.append('\0');
    }
    return bytes + pixels;
}

bool Write(const QString& output, const QByteArray& bytes) {
    QFile file(output);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[2]).endsWith(".bmp")) {
        QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
        const QByteArray bitmap = drawing.isValid() ? Bitmap(drawing) : QByteArray();
        if (bitmap.isEmpty()) {
            std::fprintf(stderr,
                         "emblemicon: %s has no element \"emblem\" of at most 256 colours\n",
                         argv[1]);
            return 1;
        }
        if (!Write(QString::fromLocal8Bit(argv[2]), bitmap)) {
            std::fprintf(stderr, "emblemicon: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: emblemicon EMBLEM.svg SIZE[,SIZE...] "
                             "OUTPUT.png|OUTPUT.rgba|OUTPUT.ico\n"
                             "       emblemicon EMBLEM.svg OUTPUT.bmp\n");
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
    const QByteArray bytes = ico                                       ? Ico(icons)
                             : output.endsWith(QLatin1String(".rgba")) ? Rgba(icons.first())
                                                                       : Png(icons.first());
    if (!Write(output, bytes)) {
        std::fprintf(stderr, "emblemicon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
