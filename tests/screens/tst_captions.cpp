/*
 * Checks by looking at pixels that the captions of labels and buttons are drawn whole, at four
 * pixel densities. The real screens are built once in initTestCase() and kept in screens_; the
 * _data functions walk them and put raw widget pointers into the rows, so the widgets must live
 * until the last row has run. A label's caption, or a made-up one, is painted unclipped on a
 * canvas larger than its room, and ink outside the room fails. A button is rendered with and
 * without its text, and the difference is compared with that of the same button made taller.
 */
#include "screens/calcform.h"
#include "screens/captionfit.h"
#include "screens/captionlabel.h"
#include "screens/designunits.h"
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "screens/screenbutton.h"
#include "screens/splash.h"
#include "tests/support/screentest.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mtbe;
using namespace mtbe::test;

namespace {

constexpr int Margin = 20; // room around the rectangle in which stray ink is looked for
// The pixel densities of Windows' 100, 125, 150 and 200 % (and of QT_SCALE_FACTOR).
constexpr qreal Scales[] = {1.0, 1.25, 1.5, 2.0};

// Where ink falls outside the rectangle: the caption drawn unclipped on a larger canvas at the
// given pixel density, every pixel it touches outside the rectangle collected.
QRect InkOutside(const QSize& rectangle, qreal scale, const std::function<void(QPainter&)>& draw,
                 bool* inkedInside) {
    // Sizes here are logical pixels: a room of 139x18 gives a canvas of 179x58, which at 200 % is
    // an image of 358x116. Ink that strays farther than Margin falls off the image and is not
    // reported.
    const QSize canvas = rectangle + QSize(2 * Margin, 2 * Margin);
    QImage image(canvas * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before the painter starts, the painter takes logical coordinates, so the
    // same draw code serves every density.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is read.
        QPainter painter(&image);
        painter.translate(Margin, Margin);
        draw(painter);
    }
    // The same rectangle in device pixels, rounded to whole ones: at 125 % its corner is at 25,25
    // and a 139x18 room becomes 174x23.
    const QRect inside(QPoint(Margin, Margin) * scale, rectangle * scale);
    QRect outside;
    *inkedInside = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Any alpha above zero counts as ink, so even the faintest antialiased edge outside
            // the rectangle is caught.
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            // Stray pixels are kept relative to the rectangle's corner, so a negative coordinate
            // in the result means above or to the left of it.
            if (inside.contains(x, y))
                *inkedInside = true;
            else
                outside |= QRect(x - inside.left(), y - inside.top(), 1, 1);
        }
    // Still a null rectangle if no pixel strayed, which is what the callers test for.
    return outside;
}

// The ink's right and bottom are inclusive. The room's size is not rounded here, so it may show as
// 173.75 pixels wide.
QString Where(const QRect& ink, const QSize& rectangle, qreal scale) {
    return QStringLiteral("ink at %1,%2 to %3,%4 device pixels from the top left of a %5x%6 "
                          "rectangle")
        .arg(ink.left())
        .arg(ink.top())
        .arg(ink.right())
        .arg(ink.bottom())
        .arg(rectangle.width() * scale)
        .arg(rectangle.height() * scale);
}

// The pixels a button's caption inks: the button drawn at the pixel density with and without
// its caption, compared.
QRect CaptionInk(QPushButton* button, qreal scale) {
    // Reads the button's text at the moment of the call, so two calls differ by nothing but the
    // caption, and the frame and background cancel out.
    const auto drawn = [&] {
        QImage image(button->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        button->render(&image);
        return image;
    };
    const QImage captioned = drawn();
    const QString caption = button->text();
    // The caption is taken away for one picture only and put back, as later rows use the same
    // button.
    button->setText(QString());
    const QImage blank = drawn();
    button->setText(caption);
    // The bounding box of all differing pixels; it stays null if the caption leaves no trace.
    QRect ink;
    for (int y = 0; y < captioned.height(); ++y)
        for (int x = 0; x < captioned.width(); ++x)
            if (captioned.pixel(x, y) != blank.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Corners for the failure message, the last two inclusive; a null rectangle reads "0,0 to -1,-1".
QString Rows(const QRect& ink) {
    return QStringLiteral("%1,%2 to %3,%4")
        .arg(ink.left())
        .arg(ink.top())
        .arg(ink.right())
        .arg(ink.bottom());
}

// The "tightened" answers expected in ruleFitsAnyCaption_data() hold for this font and size;
// another font needs them worked out again.
QFont LabelFont() {
    return DesignFont(QStringLiteral("Times New Roman"), 9.75, FontStyle::Bold);
}

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void everyLabelShowsItsWholeCaption_data();
    void everyLabelShowsItsWholeCaption();
    void ruleFitsAnyCaption_data();
    void ruleFitsAnyCaption();
    void everyButtonShowsItsWholeCaption_data();
    void everyButtonShowsItsWholeCaption();

  private:
    // Declared before screens_, so it is destroyed after them: the calculation screen works on
    // this folder.
    QTemporaryDir dir_;
    // Owns the widgets that the test rows point to. Filled in initTestCase() and not changed after
    // it.
    std::vector<std::unique_ptr<QWidget>> screens_;
};

void CaptionsTest::initTestCase() {
    // Comes before the first screen is made, so that no caption is measured with a font chosen
    // without the substitutions.
    InstallFontSubstitutions();
    // The files must be in place before Load() reads the folder. A failure here makes Qt Test skip
    // the tests that follow.
    QVERIFY(PutFixture(QStringLiteral("carryover/worked-example"), dir_.path()));
    auto form = std::make_unique<calcform>(FolderAt(dir_.path()), [] {});
    form->Load();
    screens_.push_back(std::move(form));
    screens_.push_back(std::make_unique<splash>());
    screens_.push_back(std::make_unique<helpform>());
    // Buttons a few pixels lower than the design's (13 and 14 pixels), where Fusion's room
    // inside the frame too is lower than the font's line, as Windows' theme is at the design
    // height, though the button has room for the caption's ink.
    auto tight = std::make_unique<QWidget>();
    tight->setObjectName(QStringLiteral("low"));
    // At 15 twips to a pixel, 195 / 15 = 13 and 210 / 15 = 14. The buttons must be children of
    // this widget, since the rows are collected with findChildren().
    for (int twips : {195, 210})
        MakeButton(*tight, {"Help", "Help", 0, 0, 1812, twips, ""},
                   DesignFont(QStringLiteral("MS Sans Serif"), 8.25, FontStyle::Bold))
            ->setObjectName(QStringLiteral("%1 twips high").arg(twips));
    screens_.push_back(std::move(tight));
}

void CaptionsTest::everyLabelShowsItsWholeCaption_data() {
    QTest::addColumn<QLabel*>("label");
    QTest::addColumn<qreal>("scale");
    // Counted so that a label lost from a screen, or a search that finds none, fails instead of
    // just giving fewer rows.
    int labels = 0;
    for (const auto& screen : screens_)
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            ++labels;
            // Four rows for each label, so nine labels give 36.
            for (qreal scale : Scales)
                QTest::addRow("%s %s at %gx", qPrintable(screen->objectName()),
                              qPrintable(label->objectName()), scale)
                    << label << scale;
        }
    // The nine labels of the calculation screen; the other two screens have none.
    QCOMPARE(labels, 9);
}

void CaptionsTest::everyLabelShowsItsWholeCaption() {
    QFETCH(QLabel*, label);
    QFETCH(qreal, scale);
    // The cast gives null for a plain QLabel, which would paint its text by Qt's own rules.
    const auto* caption = qobject_cast<const CaptionLabel*>(label);
    QVERIFY2(caption, "a label that does not follow the caption rule");
    // Every character of the caption is on one of the lines drawn.
    const FittedCaption& fitted = caption->fitted();
    // Joined without a separator, so the space at which a line is broken must stay on one of the
    // two lines.
    QCOMPARE(fitted.lines().join(QString()), label->text());

    bool inked = false;
    const QRect outside = InkOutside(
        label->size(), scale, [&](QPainter& painter) { caption->paintCaption(painter); }, &inked);
    // A caption that draws nothing would have no stray ink either, so ink inside is asked for
    // first.
    QVERIFY(inked);
    QVERIFY2(outside.isNull(), qPrintable(Where(outside, label->size(), scale)));
}

void CaptionsTest::ruleFitsAnyCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<bool>("tightened");
    QTest::newRow("short caption, one line") << "MTBE label required?" << QSize(139, 18) << false;
    QTest::newRow("two lines with room to spare")
        << "Line 3: Gallons of gasoline delivered" << QSize(139, 31) << false;
    QTest::newRow("one line too many, condensed")
        << "Line 4: Volume % of MTBE content in delivered fuel (from bill of lading)"
        << QSize(148, 49) << true;
    QTest::newRow("a longer caption in the same room")
        << "Line 4: Volume % of MTBE content in the delivered fuel (from the bill of lading or "
           "other transfer document)"
        << QSize(148, 49) << true;
    // A single word offers no place to break, so only a narrower drawing can fit it.
    QTest::newRow("one word wider than the room") << "Incalculableness" << QSize(60, 18) << true;
    // 9.75 points are 13 pixels at 96 to the inch, more than the 10 pixels of this room.
    QTest::newRow("one line lower than the font") << "Title" << QSize(139, 10) << true;
}

void CaptionsTest::ruleFitsAnyCaption() {
    QFETCH(QString, caption);
    QFETCH(QSize, room);
    QFETCH(bool, tightened);
    // Fitted once and then drawn at all four densities: the fit is made in logical pixels and may
    // not depend on the density.
    const FittedCaption fitted(caption, LabelFont(), QSizeF(room));
    // Narrowing or lowering alone is enough to count as tightened; a caption with room to spare
    // must have neither scale below 1.
    QCOMPARE(fitted.widthScale() < 1 || fitted.heightScale() < 1, tightened);
    for (qreal scale : Scales) {
        bool inked = false;
        const QRect outside = InkOutside(
            room, scale,
            [&](QPainter& painter) {
                painter.setPen(Qt::black);
                fitted.draw(painter);
            },
            &inked);
        QVERIFY(inked);
        QVERIFY2(outside.isNull(), qPrintable(Where(outside, room, scale)));
    }
    QCOMPARE(fitted.lines().join(QString()), caption);
}

void CaptionsTest::everyButtonShowsItsWholeCaption_data() {
    QTest::addColumn<QPushButton*>("button");
    QTest::addColumn<qreal>("scale");
    for (const auto& screen : screens_)
        for (QPushButton* button : screen->findChildren<QPushButton*>())
            for (qreal scale : Scales)
                QTest::addRow("%s %s at %gx", qPrintable(screen->objectName()),
                              qPrintable(button->objectName()), scale)
                    << button << scale;
}

// The caption drawn is the whole caption: the same button 40 pixels higher, where any line
// has room, inks the same pixels 20 pixels lower.
void CaptionsTest::everyButtonShowsItsWholeCaption() {
    QFETCH(QPushButton*, button);
    QFETCH(qreal, scale);
    const QRect ink = CaptionInk(button, scale);
    QVERIFY(!ink.isNull());
    const QSize design = button->size();
    // The button is shared by the rows of all densities, so its size is changed only for this one
    // picture.
    button->resize(design + QSize(0, 40));
    // A centred caption moves down by half of the added 40 pixels. Moving the ink back up by 20
    // logical pixels, 25 device pixels at 125 %, must land it where it was.
    const QRect whole = CaptionInk(button, scale).translated(0, -qRound(20 * scale));
    // Put back before the check below, which returns from the function when it fails.
    button->resize(design);
    QVERIFY2(ink == whole, qPrintable(QStringLiteral("\"%1\" inks %2, the whole caption %3")
                                          .arg(button->text(), Rows(ink), Rows(whole))));
}

QTEST_MAIN(CaptionsTest)
#include "tst_captions.moc"
