/*
 * Shows the start screen and the calculation screen under a light and a dark palette and judges
 * from the painted pixels whether their text can be read. Each data row passes through
 * showScreens, which builds both windows in the wanted theme, then through ColorsShown, which
 * reads a control's background and text colour from a grab, and last through Contrast. One test
 * covers controls whose background must stay the same in both themes, the other those that must
 * follow the palette. The windows live in members, and cleanup drops them and restores the palette
 * after each row.
 */
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "screens/splash.h"
#include "tests/support/screentest.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <map>
#include <memory>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// A dark desktop theme as Fusion draws one: light text on dark grey.
QPalette DarkPalette() {
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor light(230, 230, 230);
    // Each group keeps its own colours, so all three are filled; one left out would keep its
    // default colours in the dark theme.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, light);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, light);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, light);
        dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    // These must come after the loop, which has just given the disabled group the light text
    // colour.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    return dark;
}

// WCAG 2 relative luminance and contrast ratio.
double Luminance(const QColor& color) {
    // Turns an sRGB value from 0 to 255 into linear light from 0 to 1. The weights below add up to
    // 1, so white has luminance 1 and black 0.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

// The order of the arguments does not matter. The result runs from 1 for equal colours to 21 for
// black and white. For white on QColor(0, 0, 192), the luminances are 1 and about 0.038, so the
// ratio is 1.05 / 0.088, about 11.9.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours a control shows, read from its pixels away from its frame: the background is
// the commonest colour, the text the commonest of the others (the full strokes of its glyphs).
struct ShownColors {
    QColor background;
    QColor text; // invalid when no pixel differs from the background
};

// Relies on the background covering more pixels than any other colour. Blended pixels at the glyph
// edges spread over many shades, so the full text colour normally outnumbers each of them. An
// image of 6 pixels or fewer in either direction has nothing inside the inset and gives two
// invalid colours.
ShownColors ColorsShown(QWidget* control) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    const int inset = 3;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            ++counts[image.pixel(x, y)];
    // Returns the most frequent colour that accept lets through. The map runs in ascending order
    // and the comparison is strict, so of two equally frequent colours the lower value wins.
    auto commonest = [&](auto accept) {
        QRgb best = 0;
        int most = 0;
        for (const auto& [pixel, count] : counts)
            if (accept(pixel) && count > most) {
                best = pixel;
                most = count;
            }
        // A count of zero means that nothing was accepted; the invalid QColor keeps that apart
        // from real black.
        return most ? QColor(best) : QColor();
    };
    const QColor background = commonest([](QRgb) { return true; });
    return {background, commonest([&](QRgb pixel) { return QColor(pixel) != background; })};
}

} // namespace

class ThemesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    // Runs after each data row, failed ones too, so a dark palette cannot reach the next row.
    void cleanup();

    void textOnAPinnedColourStaysReadable_data();
    void textOnAPinnedColourStaysReadable();
    void controlsOnSystemColoursFollowThePalette_data();
    void controlsOnSystemColoursFollowThePalette();

  private:
    void showScreens(const QPalette& palette);
    QWidget* control(const QString& screen, const QString& name) const;

    // Holds the fixture for the whole run. Declared before form_, so the folder is removed after
    // the form that was given it has gone.
    QTemporaryDir dir_;
    QPalette lightPalette_;
    std::unique_ptr<calcform> form_;
    std::unique_ptr<splash> start_;
};

void ThemesTest::initTestCase() {
    // The screens' own colours are what is tested, under the style that paints every control
    // from the palette: Windows' own style paints text boxes from its visual theme instead.
    QApplication::setStyle(QStringLiteral("Fusion"));
    InstallFontSubstitutions();
    // Read after the style is set, because a change of style can change the palette, and before
    // any row replaces it.
    lightPalette_ = QApplication::palette();
    QVERIFY(PutFixture(QStringLiteral("carryover/worked-example"), dir_.path()));
}

void ThemesTest::cleanup() {
    // The windows go before the palette changes, so none of them has to react to the switch.
    form_.reset();
    start_.reset();
    QApplication::setPalette(lightPalette_);
}

// Both screens in the given theme, the label row after a Calculate that gives "  YES" in the
// first column and "  NO " in the second.
void ThemesTest::showScreens(const QPalette& palette) {
    // Set before the screens are built, so that they see the theme from their constructors on.
    QApplication::setPalette(palette);
    start_ = std::make_unique<splash>();
    start_->showScreen();
    form_ = std::make_unique<calcform>(FolderAt(dir_.path()), [] {});
    // Comes before the boxes are filled, so the texts set below replace whatever Load leaves in
    // them.
    form_->Load();
    // The two columns differ in their first two numbers, 800 and 200 against 100 and 900. That
    // alone turns the answer from YES to NO.
    const QStringList yes{"800", "200", "0", "5"};
    const QStringList no{"100", "900", "0", "5"};
    for (int column : {0, 1})
        for (int line = 0; line < 4; ++line) {
            const QStringList& texts = column == 0 ? yes : no;
            const char* rows[] = {"Text1", "Text2", "Text3", "Text4"};
            Box(form_.get(), rows[line], column)->setText(texts[line]);
        }
    Button(form_.get(), "Command1")->click();
    form_->showScreen();
    // The grabs that follow need a window that is laid out and on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// Needs showScreens first, since cleanup leaves both pointers empty. Any name but "splash" is
// looked up on the calculation form.
QWidget* ThemesTest::control(const QString& screen, const QString& name) const {
    return screen == QStringLiteral("splash") ? Child<QWidget>(start_.get(), name)
                                              : Child<QWidget>(form_.get(), name);
}

void ThemesTest::textOnAPinnedColourStaysReadable_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("background");
    const QColor white(255, 255, 255);
    const struct {
        const char* what;
        const char* screen;
        const char* control;
        QColor background;
    } pinned[] = {
        {"title", "calcform", "Label9", white},
        {"MTBE label required?", "calcform", "Label8", white},
        {"YES", "calcform", "text7(0)", QColor(255, 255, 128)},
        {"NO", "calcform", "text7(1)", QColor(128, 255, 128)},
        {"start screen title", "splash", "Text1", QColor(0, 0, 192)},
        {"start screen version", "splash", "Text2", QColor(0, 0, 192)},
    };
    // Each control appears once for each palette with the same expected background, which is what
    // shows that its colour does not depend on the theme: 6 controls make 12 rows.
    for (bool dark : {false, true})
        for (const auto& row : pinned)
            QTest::addRow("%s, %s palette", row.what, dark ? "dark" : "light")
                << dark << row.screen << row.control << row.background;
}

void ThemesTest::textOnAPinnedColourStaysReadable() {
    QFETCH(bool, dark);
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QColor, background);
    showScreens(dark ? DarkPalette() : lightPalette_);
    // The fetched variable control hides the method of the same name, hence this->.
    const ShownColors shown = ColorsShown(this->control(screen, control));
    QCOMPARE(shown.background, background);
    QVERIFY2(shown.text.isValid(), "no text drawn");
    const double contrast = Contrast(shown.text, shown.background);
    // 4.5 : 1 is the WCAG AA minimum for text of normal size.
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("text %1 on %2: contrast %3 : 1")
                                             .arg(shown.text.name(), shown.background.name())
                                             .arg(contrast, 0, 'f', 2)));
}

void ThemesTest::controlsOnSystemColoursFollowThePalette_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control");
    for (bool dark : {false, true})
        for (const char* control : {"Label3", "Label7", "Text0(0)", "Text5(0)", "text7(2)"})
            QTest::addRow("%s, %s palette", control, dark ? "dark" : "light") << dark << control;
}

void ThemesTest::controlsOnSystemColoursFollowThePalette() {
    QFETCH(bool, dark);
    QFETCH(QString, control);
    const QPalette palette = dark ? DarkPalette() : lightPalette_;
    showScreens(palette);
    QWidget* widget = this->control(QStringLiteral("calcform"), control);
    const ShownColors shown = ColorsShown(widget);
    // An enabled box must show this colour exactly. For a disabled one only light or dark is
    // decided, with 0.2 as the border: the dark palette's greys 35 and 53 have luminances of about
    // 0.017 and 0.036, while white has 1.
    const QColor base = palette.color(QPalette::Base);
    // Disabled result boxes draw a shade of the theme's own, not the text box's Base.
    if (widget->isEnabled())
        QCOMPARE(shown.background, base);
    else
        QCOMPARE(Luminance(shown.background) < 0.2, dark);
    // Some of these controls may be empty, so unlike in the test above, missing text is no failure
    // here.
    if (shown.text.isValid()) {
        const double contrast = Contrast(shown.text, shown.background);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("text %1 on %2: contrast %3 : 1")
                                                 .arg(shown.text.name(), shown.background.name())
                                                 .arg(contrast, 0, 'f', 2)));
    }
}

QTEST_MAIN(ThemesTest)
#include "tst_themes.moc"
