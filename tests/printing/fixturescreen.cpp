#include "tests/printing/fixturescreen.h"

#include <QFont>
#include <QLineEdit>

namespace {

// Entered values that OCR reads back without doubt: plain words and numbers.
constexpr std::array<const char*, 4> EnteredTexts = {"REGULAR", "PREMIUM", "8150", "4.00"};

} // namespace

FixtureScreen::FixtureScreen() {
    setWindowTitle(QStringLiteral("MTBE Label Calculator"));
    resize(800, 480);
    QFont entryFont(QStringLiteral("Liberation Sans"), 14);
    for (std::size_t column = 0; column < entries.size(); ++column) {
        entries[column] = new QLineEdit(QString::fromLatin1(EnteredTexts[column]), this);
        entries[column]->setFont(entryFont);
        entries[column]->setGeometry(40 + int(column) * 180, 60, 160, 36);
    }
    // 240, 6360 and 1815 x 435 twips, 15 twips to a pixel.
    Text8 = new QLineEdit(this);
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->setGeometry(16, 424, 121, 29);
    Text8->setFrame(false);
    QFont stampFont(QStringLiteral("Times New Roman"), 9);
    stampFont.setPointSizeF(9.75);
    stampFont.setBold(true);
    Text8->setFont(stampFont);
    Text8->hide();
}
