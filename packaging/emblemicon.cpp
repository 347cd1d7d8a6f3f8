// Build-time tool: turns the start screen's emblem into a square icon for the desktop.
// Usage: emblemicon EMBLEM.bmp SIZE OUTPUT.png
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>

namespace {

// Keeps the emblem's pixels crisp: a whole-number enlargement where it fits, a smooth
// reduction only when the icon is smaller than the emblem.
QImage FitEmblem(const QImage& emblem, int size) {
    const int room = size - size / 8;
    const int factor = room / emblem.width();
    if (factor >= 1) {
        return emblem.scaled(emblem.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    return emblem.scaled(room, room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: emblemicon EMBLEM.bmp SIZE OUTPUT.png\n");
        return 2;
    }
    const QImage emblem(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    if (emblem.isNull() || size <= 0) {
        std::fprintf(stderr, "emblemicon: cannot read %s or size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const QImage fitted = FitEmblem(emblem.convertToFormat(QImage::Format_ARGB32), size);
    QPainter painter(&icon);
    painter.drawImage((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    painter.end();
    if (!icon.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "emblemicon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
