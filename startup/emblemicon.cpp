// Build-time tool: renders the emblem drawing as a square icon of one size, in the format the
// output's name ends with (.png for the desktop, .ico for Windows).
// Usage: emblemicon EMBLEM.svg SIZE OUTPUT.png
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
    if (!icon.save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "emblemicon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
