/*
 * Drives the calculation screen as an operator would and checks what it shows, what its tank set
 * holds and what it saves. A fresh form, loaded from the worked example, is made for each test and
 * each data row; the folder is shared and keeps files that earlier rows wrote. Typed text goes
 * through key events and program writes through setText, and both must meet the same entry rule.
 * Results appear after a click on Command1; Command2 saves and calls the callback that endCalls_
 * counts.
 */
#include "core/calculation.h"
#include "core/windows1252.h"
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "tests/support/files.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/screentest.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <memory>

using namespace mtbe;
using namespace mtbe::test;

namespace {

const QColor White(255, 255, 255);
// What a label box must look like once drawn in LightYellow or LightGreen. The comparison is exact
// in each channel, so a shade off by one fails.
const QColor LightYellowShown(255, 255, 128);
const QColor LightGreenShown(128, 255, 128);

} // namespace

// A slot with a _data partner runs once per row of that table, the other tests once, with init()
// before and cleanup() after each run.
class CalcFormTest : public QObject {
    Q_OBJECT
    // Fails a test at once, with the text, on a message box it does not answer.
    UnexpectedBoxGuard unexpectedBoxes_;

  private slots:
    // Runs once, before init() makes the first form, so that form already finds the substituted
    // faces.
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    // The form goes at the end of the run that used it, before init() replaces the carry-over file
    // in its folder.
    void cleanup() { form_.reset(); }

    void firstShowState();
    void geometry_data();
    void geometry();
    void fonts_data();
    void fonts();
    void captionFillingItsLabelStaysOnOneLine();
    void longestTextsFitTheirBoxes_data();
    void longestTextsFitTheirBoxes();

    void typedNumberEntry_data();
    void typedNumberEntry();
    void markerComesBack_data();
    void markerComesBack();
    void programWritesPassTheRule_data();
    void programWritesPassTheRule();
    void everyNumberBoxRunsTheRuleAndNoNameBoxDoes();
    void nameBoxTakesAnyTypedText();
    void noLengthLimit();

    void calculateWritesTheColumn_data();
    void calculateWritesTheColumn();
    void skippedColumnKeepsResultsButTakesItsName();
    void columnWithoutDeliveryKeepsItsRows();
    void nameTypedAfterCalculateIsNotInTheTankSet();
    void storedNameShowsAsTheFilesHoldIt_data();
    void storedNameShowsAsTheFilesHoldIt();
    void loadedPercentageOnLine5_data();
    void loadedPercentageOnLine5();
    void longLoadedNameShownCutAndKeptWhole_data();
    void longLoadedNameShownCutAndKeptWhole();

    void tabOrderAndFirstFocus();
    void enterAndEscapePressNothing();
    void closeRequestIsIgnored();

  private:
    // Takes the full object name, such as "Text5(0)", as the data tables give it; Box() takes the
    // row and the index apart.
    QLineEdit* box(const QString& name) const { return Child<QLineEdit>(form_.get(), name); }
    void type(QLineEdit* target, const QString& text);
    void pressCalculate() { QTest::mouseClick(Button(form_.get(), "Command1"), Qt::LeftButton); }

    QTemporaryDir dir_;
    std::unique_ptr<calcform> form_;
    // Calls of the exit callback. init() sets it back to 0, so a test can expect exactly 1 after
    // one click on Command2.
    int endCalls_ = 0;
};

// The folder lives as long as the test object, and some tests save or write a previous.txt of
// their own; it is removed so that the fixture takes its place. log.dat is left alone here, so a
// test that measures the log has to remove it first. The wait for an active window is there
// because keyboard focus, which several tests read, depends on it.
void CalcFormTest::init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath(QStringLiteral("previous.txt")));
    QVERIFY(PutFixture(QStringLiteral("carryover/worked-example"), dir_.path()));
    endCalls_ = 0;
    form_ = std::make_unique<calcform>(FolderAt(dir_.path()), [this] { ++endCalls_; });
    form_->Load();
    form_->showScreen();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// Selects the box's whole text and types over it, as an operator does.
void CalcFormTest::type(QLineEdit* target, const QString& text) {
    // Ctrl+A selects the old text, so the first key replaces it, be it a number or the marker. The
    // keys then arrive one by one, and the entry rule can act between them. An empty text sends no
    // key and leaves the selected one in place.
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, text);
}

void CalcFormTest::firstShowState() {
    QVERIFY(form_->windowState() & Qt::WindowMaximized);
    QCOMPARE(form_->windowTitle(), QStringLiteral("MTBE Calculation Form"));
    const Qt::WindowFlags flags = form_->windowFlags();
    // None of the four hints may be set, so the title bar offers no button to close or shrink the
    // window; the screen is left through Exit Program.
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)));
    for (int i = 0; i < TankCount; ++i) {
        QCOMPARE(Box(form_.get(), "Text1", i)->text(), QStringLiteral(" "));
        QCOMPARE(Box(form_.get(), "Text2", i)->text(), QStringLiteral(" "));
        QCOMPARE(Box(form_.get(), "Text3", i)->text(), QStringLiteral(" "));
        for (QLineEdit* result : {Box(form_.get(), "Text5", i), Box(form_.get(), "Text6", i),
                                  Box(form_.get(), "text7", i)}) {
            QCOMPARE(result->text(), QString());
            QVERIFY(!result->isEnabled());
        }
    }
    const QStringList names{"Regular 1", "Premium", "Mid-grade", ""};
    // A loaded 0 shows as "0.0" but a loaded 1 as plain "1".
    const QStringList line5{"0.0", "1", "1", "0.0"};
    for (int i = 0; i < TankCount; ++i) {
        QCOMPARE(Box(form_.get(), "Text0", i)->text(), names[i]);
        QCOMPARE(Box(form_.get(), "Text4", i)->text(), line5[i]);
    }
    QCOMPARE(ShownBackground(Box(form_.get(), "text7", 0)), White);
    QVERIFY(!Child<QLineEdit>(form_.get(), QStringLiteral("Text8"))->isVisible());
    QCOMPARE(QApplication::focusWidget(), Box(form_.get(), "Text0", 0));
}

void CalcFormTest::geometry_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");
    // Expected values are the design twips divided by 15, rounded.
    QTest::newRow("Line 1, first column") << "Text0(0)" << QRect(160, 70, 81, 20);
    QTest::newRow("Line 1, last column, shifted left") << "Text0(3)" << QRect(506, 70, 81, 20);
    QTest::newRow("Line 2, second column") << "Text1(1)" << QRect(275, 114, 81, 20);
    QTest::newRow("Line 3, third column") << "Text2(2)" << QRect(390, 160, 81, 20);
    // 264 against 262 for the second column: a layout that gave the whole row one top edge would
    // fail here.
    QTest::newRow("Line 5, first column lower") << "Text4(0)" << QRect(160, 264, 81, 20);
    QTest::newRow("Line 5, second column") << "Text4(1)" << QRect(275, 262, 81, 20);
    QTest::newRow("refills row") << "Text6(3)" << QRect(506, 355, 81, 20);
    QTest::newRow("label row, taller") << "text7(2)" << QRect(390, 387, 81, 37);
    QTest::newRow("time stamp box") << "Text8" << QRect(16, 424, 121, 29);
    QTest::newRow("title label") << "Label9" << QRect(192, 0, 281, 25);
    QTest::newRow("Line 4 label") << "Label3" << QRect(6, 192, 148, 49);
    QTest::newRow("Print button") << "Command3" << QRect(32, 40, 121, 18);
    QTest::newRow("Exit Program button") << "Command2" << QRect(464, 40, 121, 18);
    QTest::newRow("red rule") << "Line1" << QRect(8, 302, 601, 5);
}

// geometry() is relative to the parent, so the window's place on the screen does not enter into
// the numbers.
void CalcFormTest::geometry() {
    QFETCH(QString, control);
    QFETCH(QRect, pixels);
    QCOMPARE(Child<QWidget>(form_.get(), control)->geometry(), pixels);
}

// Sizes are in points; at 96 dots per inch 8.25, 9.75 and 18 points come to 11, 13 and 24 whole
// pixels.
void CalcFormTest::fonts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    // clang-format off
    QTest::newRow("name box")                                 << "Text0(1)" << MTBE_SANS_FACE  << 8.25;
    QTest::newRow("result box")                               << "Text5(2)" << MTBE_SANS_FACE  << 8.25;
    QTest::newRow("first label row, white before its colour") << "text7(0)" << MTBE_SANS_FACE  << 18.0;
    QTest::newRow("label row")                                << "text7(3)" << MTBE_SANS_FACE  << 18.0;
    QTest::newRow("title")                                    << "Label9"   << MTBE_SANS_FACE  << 18.0;
    QTest::newRow("line label")                               << "Label4"   << MTBE_SERIF_FACE << 9.75;
    QTest::newRow("button")                                   << "Command1" << MTBE_SANS_FACE  << 8.25;
    QTest::newRow("time stamp")                               << "Text8"    << MTBE_SERIF_FACE << 9.75;
    // clang-format on
}

void CalcFormTest::fonts() {
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(double, points);
    // Read back after the label rows took their colours: a style sheet set over another
    // one can replace the font a box inherited.
    form_->setLabelRowColor(0, LightYellow);
    form_->setLabelRowColor(3, LightGreen);
    QWidget* widget = Child<QWidget>(form_.get(), control);
    // Grabbing draws the widget, which settles its style first, so font() below is the one it is
    // drawn with.
    widget->grab();
    // QFontInfo tells which font the system matched, where font() alone would repeat the request
    // even for a face that is not installed.
    const QFontInfo shown(widget->font());
    QCOMPARE(shown.family(), family);
    QCOMPARE(shown.pointSizeF(), points);
    QVERIFY(shown.bold());
}

void CalcFormTest::captionFillingItsLabelStaysOnOneLine() {
    // "Line 1: Tank ID or Name" is as wide as its label: "Name" must show at the right end
    // of the first and only line the label has room for.
    QWidget* label = Child<QWidget>(form_.get(), QStringLiteral("Label7"));
    const QImage image = label->grab().toImage();
    // Ink is any pixel that differs from the label's own background, so a smoothed edge counts
    // too. If the last word had wrapped, the last 30 pixel columns would be blank.
    const QColor background = label->palette().color(QPalette::Window);
    bool inked = false;
    for (int x = image.width() - 30; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            inked = inked || image.pixelColor(x, y) != background;
    QVERIFY(inked);
}

void CalcFormTest::longestTextsFitTheirBoxes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("after-delivery row below the threshold") << "Text5(0)" << "less than 0.6";
    QTest::newRow("refills row for fuel with MTBE")         << "Text6(1)" << "Incalculable";
    QTest::newRow("number box with the marker")             << "Text1(2)" << "enter value";
    QTest::newRow("label row, label required")              << "text7(3)" << "  YES";
    QTest::newRow("label row, no label")                    << "text7(0)" << "  NO ";
    // clang-format on
}

void CalcFormTest::longestTextsFitTheirBoxes() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QLineEdit* target = box(control);
    // The face is checked first: measured in another font, the widths below would prove nothing.
    QCOMPARE(QFontInfo(target->font()).family(), QStringLiteral(MTBE_SANS_FACE));
    // A line edit draws inside its frame and a margin of 2 pixels on each side.
    const int frame = target->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, target);
    // With a frame of 2 pixels, a box 81 pixels wide leaves 81 - 4 - 4 = 73 for the text.
    const int room = target->width() - 2 * frame - 4;
    const int needed = target->fontMetrics().horizontalAdvance(text);
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 px in %2 px").arg(needed).arg(room)));
}

// The rule looks at characters, not at the number they form: digits, periods and spaces pass, so
// "1.2.3" and "." stay. A refused character turns the whole box into the marker, and keys typed
// after it land in the marker, whose letters are refused again; that is why "a12" also ends as the
// marker.
void CalcFormTest::typedNumberEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const QString marker = QStringLiteral("enter value");
    // clang-format off
    QTest::newRow("letter after digits")           << "12a"   << marker;
    QTest::newRow("letter first, digits after it") << "a12"   << marker;
    QTest::newRow("minus sign")                    << "-5"    << marker;
    QTest::newRow("plus sign")                     << "+5"    << marker;
    QTest::newRow("comma")                         << "1,5"   << marker;
    QTest::newRow("exponent")                      << "1e5"   << marker;
    QTest::newRow("space between digits")          << "1 5"   << marker;
    QTest::newRow("spaces around the number stay") << "  15 " << "  15 ";
    QTest::newRow("several periods")               << "1.2.3" << "1.2.3";
    QTest::newRow("lone period")                   << "."     << ".";
    QTest::newRow("only spaces")                   << "   "   << "   ";
    QTest::newRow("plain number")                  << "800"   << "800";
    // clang-format on
}

void CalcFormTest::typedNumberEntry() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLineEdit* target = Box(form_.get(), "Text2", 1);
    type(target, typed);
    QCOMPARE(target->text(), shown);
}

// An edit inside the marker leaves letters behind, so the rule writes it afresh: a backspace at
// the end gives "enter valu", which becomes "enter value" again. Replacing the whole text is the
// way out, and an empty box is accepted.
void CalcFormTest::markerComesBack_data() {
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("shown");
    const QString marker = QStringLiteral("enter value");
    auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses) {
        QTestEventList list;
        for (auto [key, modifiers] : presses)
            list.addKeyClick(key, modifiers);
        return list;
    };
    // clang-format off
    QTest::newRow("character added at the end")   << keys({{Qt::Key_End, Qt::NoModifier}, {Qt::Key_5, Qt::NoModifier}})            << marker;
    QTest::newRow("character added at the start") << keys({{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_1, Qt::NoModifier}})           << marker;
    QTest::newRow("backspace at the end")         << keys({{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}})    << marker;
    QTest::newRow("delete at the start")          << keys({{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier}})      << marker;
    QTest::newRow("select all, then a digit")     << keys({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_7, Qt::NoModifier}})         << "7";
    QTest::newRow("select all, then backspace")   << keys({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::NoModifier}}) << "";
    // clang-format on
}

void CalcFormTest::markerComesBack() {
    QFETCH(QTestEventList, keys);
    QFETCH(QString, shown);
    QLineEdit* target = Box(form_.get(), "Text3", 2);
    // The letter is refused, which puts the marker in the box before the row's own keys are sent.
    type(target, QStringLiteral("x"));
    QCOMPARE(target->text(), QStringLiteral("enter value"));
    keys.simulate(target);
    QCOMPARE(target->text(), shown);
}

void CalcFormTest::programWritesPassTheRule_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("capped percentage")      << "15"   << "15";
    QTest::newRow("loaded zero percentage") << "0.0"  << "0.0";
    QTest::newRow("tab inside")             << "1\t5" << "enter value";
    QTest::newRow("letter")                 << "5x"   << "enter value";
    // clang-format on
}

void CalcFormTest::programWritesPassTheRule() {
    QFETCH(QString, written);
    QFETCH(QString, shown);
    // The rule runs inside setText: the box holds its final text as soon as the write returns.
    Box(form_.get(), "Text4", 3)->setText(written);
    QCOMPARE(Box(form_.get(), "Text4", 3)->text(), shown);
}

void CalcFormTest::everyNumberBoxRunsTheRuleAndNoNameBoxDoes() {
    for (const char* row : {"Text1", "Text2", "Text3", "Text4"})
        for (QLineEdit* number : Row(form_.get(), row)) {
            number->setText(QStringLiteral("abc"));
            QCOMPARE(number->text(), QStringLiteral("enter value"));
        }
    for (QLineEdit* name : Row(form_.get(), "Text0")) {
        name->setText(QStringLiteral("abc"));
        QCOMPARE(name->text(), QStringLiteral("abc"));
    }
}

// The text holds letters, a comma and a minus sign, which would bring up the marker in a number
// box.
void CalcFormTest::nameBoxTakesAnyTypedText() {
    type(Box(form_.get(), "Text0", 2), QStringLiteral("Tank #3, -x e"));
    QCOMPARE(Box(form_.get(), "Text0", 2)->text(), QStringLiteral("Tank #3, -x e"));
}

void CalcFormTest::noLengthLimit() {
    // 40,000 characters go past the 32,767 that a QLineEdit accepts by default, so a box left at
    // that limit would cut the text.
    const QString longNumber(40000, QLatin1Char('9'));
    Box(form_.get(), "Text1", 0)->setText(longNumber);
    QCOMPARE(Box(form_.get(), "Text1", 0)->text().size(), longNumber.size());
    // A name box shows a long name cut short, which stays cheap to draw while the screen is
    // idle; "Calculate" takes the whole name.
    const QString longName(40000, QLatin1Char('N'));
    // The box then holds 4,000 characters and an ellipsis, 4,001 in all, so the full name has to
    // be kept apart from it for Calculate to take.
    Box(form_.get(), "Text0", 0)->setText(longName);
    QCOMPARE(Box(form_.get(), "Text0", 0)->text(), longName.left(4000) + QChar(0x2026));
    pressCalculate();
    QCOMPARE(form_->tanks().tankname[0], longName.toStdString());
}

// The after-delivery percentage is the mix of both volumes: (800 x 5 + 200 x 0) / 1000 = 4.00 in
// the first row. Another such refill leaves 0.8 of it, and nine of them give 0.54, the first value
// under 0.6, where eight leave 0.67. The second row mixes to 0.5, which is shown as "less than
// 0.6" and stored as 0.
void CalcFormTest::calculateWritesTheColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("lines"); // Line 2 to Line 5 as typed
    QTest::addColumn<QStringList>("shown"); // Line 4, Line 5, refills, after delivery, label
    QTest::addColumn<QColor>("labelColor");
    QTest::addColumn<float>("afterpct");
    QTest::addColumn<float>("refills");
    // clang-format off
    QTest::newRow("label required")              << 0 << QStringList{"800", "200", "0", "5"}  << QStringList{"0", "5", " 9", "4.00", "  YES"}            << LightYellowShown << 4.0f  << 9.0f;
    QTest::newRow("no label, percentage zeroed") << 1 << QStringList{"100", "900", "0", "5"}  << QStringList{"0", "5", " 0", "less than 0.6", "  NO "}   << LightGreenShown  << 0.0f  << 0.0f;
    // (900 x 1 + 100 x 15) / 1000 = 2.40. With MTBE in the delivered fuel the screen shows a word
    // in place of the refills, while the tank set still holds 4.
    QTest::newRow("fuel with MTBE")              << 2 << QStringList{"900", "100", "15", "1"} << QStringList{"15", "1", "Incalculable", "2.40", "  YES"} << LightYellowShown << 2.4f  << 4.0f;
    // 20 is cut to 15 before the mix, since uncut it would give 2.90 and not 2.40. The box is
    // rewritten with the capped value as well.
    QTest::newRow("delivered percentage capped") << 3 << QStringList{"900", "100", "20", "1"} << QStringList{"15", "1", "Incalculable", "2.40", "  YES"} << LightYellowShown << 2.4f  << 4.0f;
    QTest::newRow("before percentage capped")    << 0 << QStringList{"50", "950", "0", "20"}  << QStringList{"0", "15", " 1", "0.75", "  YES"}           << LightYellowShown << 0.75f << 1.0f;
    // clang-format on
}

void CalcFormTest::calculateWritesTheColumn() {
    QFETCH(int, column);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QFETCH(QColor, labelColor);
    QFETCH(float, afterpct);
    QFETCH(float, refills);
    type(Box(form_.get(), "Text1", column), lines[0]);
    type(Box(form_.get(), "Text2", column), lines[1]);
    type(Box(form_.get(), "Text3", column), lines[2]);
    type(Box(form_.get(), "Text4", column), lines[3]);
    pressCalculate();
    QCOMPARE(Box(form_.get(), "Text3", column)->text(), shown[0]);
    QCOMPARE(Box(form_.get(), "Text4", column)->text(), shown[1]);
    // Text6 holds the refills and Text5 the after-delivery percentage, so the box numbers do not
    // run in the order of the expected list.
    QCOMPARE(Box(form_.get(), "Text6", column)->text(), shown[2]);
    QCOMPARE(Box(form_.get(), "Text5", column)->text(), shown[3]);
    QCOMPARE(Box(form_.get(), "text7", column)->text(), shown[4]);
    QCOMPARE(ShownBackground(Box(form_.get(), "text7", column)), labelColor);
    // QCOMPARE allows floats a small tolerance; comparing the bits demands the exact
    // single-precision value and would also tell 0 from -0.
    QCOMPARE(std::bit_cast<quint32>(form_->tanks().afterpct[column]),
             std::bit_cast<quint32>(afterpct));
    QCOMPARE(std::bit_cast<quint32>(form_->tanks().refills[column]),
             std::bit_cast<quint32>(refills));
}

void CalcFormTest::skippedColumnKeepsResultsButTakesItsName() {
    type(Box(form_.get(), "Text1", 1), QStringLiteral("800"));
    type(Box(form_.get(), "Text2", 1), QStringLiteral("200"));
    type(Box(form_.get(), "Text3", 1), QStringLiteral("0"));
    type(Box(form_.get(), "Text4", 1), QStringLiteral("5"));
    pressCalculate();
    QCOMPARE(Box(form_.get(), "text7", 1)->text(), QStringLiteral("  YES"));

    // Now a delivery that would give "  NO ", but Line 2 holds the marker.
    type(Box(form_.get(), "Text2", 1), QStringLiteral("900000"));
    type(Box(form_.get(), "Text1", 1), QStringLiteral("8x"));
    type(Box(form_.get(), "Text0", 1), QStringLiteral("Renamed"));
    // Column 0 gets 100 gallons at 11 % and 900 at 0 %, which mixes to 1100 / 1000 = 1.10. It
    // shows that one skipped column does not stop the others.
    type(Box(form_.get(), "Text2", 0), QStringLiteral("900"));
    type(Box(form_.get(), "Text4", 0), QStringLiteral("11"));
    type(Box(form_.get(), "Text1", 0), QStringLiteral("100"));
    type(Box(form_.get(), "Text3", 0), QStringLiteral("0"));
    pressCalculate();
    QCOMPARE(Box(form_.get(), "Text6", 1)->text(), QStringLiteral(" 9"));
    QCOMPARE(Box(form_.get(), "Text5", 1)->text(), QStringLiteral("4.00"));
    QCOMPARE(Box(form_.get(), "text7", 1)->text(), QStringLiteral("  YES"));
    QCOMPARE(ShownBackground(Box(form_.get(), "text7", 1)), LightYellowShown);
    QCOMPARE(form_->tanks().tankname[1], std::string("Renamed"));
    QCOMPARE(form_->tanks().gallonsdelivered[1], 200.0f);
    // The column beside it is calculated as usual.
    QCOMPARE(Box(form_.get(), "Text5", 0)->text(), QStringLiteral("1.10"));
}

void CalcFormTest::columnWithoutDeliveryKeepsItsRows() {
    type(Box(form_.get(), "Text1", 0), QStringLiteral("100"));
    type(Box(form_.get(), "Text4", 0), QStringLiteral("11"));
    pressCalculate(); // Line 3 still holds its single space
    QCOMPARE(Box(form_.get(), "Text5", 0)->text(), QString());
    QCOMPARE(Box(form_.get(), "Text6", 0)->text(), QString());
    QCOMPARE(Box(form_.get(), "text7", 0)->text(), QString());
    QCOMPARE(ShownBackground(Box(form_.get(), "text7", 0)), White);
    QCOMPARE(form_->tanks().afterpct[0], 11.0f);
}

void CalcFormTest::nameTypedAfterCalculateIsNotInTheTankSet() {
    type(Box(form_.get(), "Text0", 3), QStringLiteral("Diesel"));
    pressCalculate();
    type(Box(form_.get(), "Text0", 3), QStringLiteral("Later"));
    QCOMPARE(form_->tanks().tankname[3], std::string("Diesel"));
}

// Windows-1252 has the o with an acute accent but not the other two Polish letters, which turn
// into "?". A combining accent is not joined to its letter first, so it becomes a "?" of its own.
// A character of two UTF-16 units gives one "?" and not two.
void CalcFormTest::storedNameShowsAsTheFilesHoldIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");
    // clang-format off
    QTest::newRow("Polish letters")              << "\u0141\u00f3d\u017a 2"       << "?\u00f3d? 2";
    QTest::newRow("Windows-1252 letters kept")   << "Caf\u00e9 \u20ac \u201aq\u2019" << "Caf\u00e9 \u20ac \u201aq\u2019";
    QTest::newRow("combining accent")            << "Cafe\u0301"                  << "Cafe?";
    QTest::newRow("outside the basic plane")     << "Tank \U0001F600"             << "Tank ?";
    QTest::newRow("double quote kept on screen") << "Super \"95\""                << "Super \"95\"";
    // clang-format on
}

// The files cannot hold every character: after Calculate, Line 1 and the tank set hold what
// they will hold, so the screen, its print and the next start agree.
void CalcFormTest::storedNameShowsAsTheFilesHoldIt() {
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFile::remove(dir_.filePath(QStringLiteral("log.dat"))); // left by the rows before
    QLineEdit* name = Box(form_.get(), "Text0", 1);
    name->setText(typed);
    type(Box(form_.get(), "Text1", 1),
         QStringLiteral("x")); // the column is skipped, its name taken
    pressCalculate();
    QCOMPARE(name->text(), held);
    QCOMPARE(QString::fromStdString(form_->tanks().tankname[1]), held);
    // A blank result confirms that the column really was skipped, so the name was taken without a
    // calculation.
    QVERIFY(Box(form_.get(), "Text5", 1)->text().isEmpty());

    // The log, which keeps a name's first 20 bytes as they are, holds what the screen shows.
    QTest::mouseClick(Button(form_.get(), "Command2"), Qt::LeftButton); // "Exit Program"
    QCOMPARE(endCalls_, 1);
    const QByteArray log = FileBytes(dir_.filePath(QStringLiteral("log.dat")));
    // Four records of 52 bytes, 208 in all, from this single exit. The second tank's name
    // therefore starts at byte 52 + 8 = 60.
    QCOMPARE(log.size(), 4 * 52);
    const QByteArray onFile = QByteArray::fromStdString(ToWindows1252(held.toStdString()));
    // leftJustified pads but does not cut, so left(20) comes first. "Cafe?" takes 5 bytes and is
    // followed by 15 spaces.
    QCOMPARE(log.mid(52 + 8, 20), onFile.left(20).leftJustified(20, ' '));
    // The typed name converts to the same bytes as the shown one, so rewriting the box changes
    // nothing in what is saved.
    QCOMPARE(onFile, QByteArray::fromStdString(ToWindows1252(typed.toStdString())));
}

// The rows hold the raw bytes of the middle field, because quoted and bare fields both have to be
// read. Trailing zeros go, so "15.00" becomes "15", but zero, a negative and a field that is no
// number show "0.0".
void CalcFormTest::loadedPercentageOnLine5_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("shown");

    // clang-format off
    QTest::newRow("zero shows 0.0")         << QByteArray("\"0.00\"")  << "0.0";
    QTest::newRow("trailing zero dropped")  << QByteArray("\"2.50\"")  << "2.5";
    QTest::newRow("whole number")           << QByteArray("\"15.00\"") << "15";
    QTest::newRow("three quarters")         << QByteArray("\"0.75\"")  << "0.75";
    QTest::newRow("negative shows 0.0")     << QByteArray("\"-2\"")    << "0.0";
    QTest::newRow("no number shows 0.0")    << QByteArray("\"lots\"")  << "0.0";
    QTest::newRow("bare field")             << QByteArray(" 4.5 ")     << "4.5";
    // clang-format on
}

void CalcFormTest::loadedPercentageOnLine5() {
    QFETCH(QByteArray, field);
    QFETCH(QString, shown);
    // The same record four times fills the four tanks, so one row checks each column.
    const QByteArray line = "\"Tank\"," + field + ",3\r\n";
    QVERIFY(WriteFile(dir_.filePath(QStringLiteral("previous.txt")), line + line + line + line));
    // init() has already loaded the fixture into a form; a new one is made to read the file just
    // written.
    form_ = std::make_unique<calcform>(FolderAt(dir_.path()), [this] { ++endCalls_; });
    form_->Load();
    for (int i = 0; i < TankCount; ++i)
        QCOMPARE(Box(form_.get(), "Text4", i)->text(), shown);
}

// A loaded name of a megabyte would be laid out at every repaint: the box shows its start,
// the tank set and the files keep it whole, unless the operator types a name of their own.
void CalcFormTest::longLoadedNameShownCutAndKeptWhole_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("shownLength");
    QTest::addColumn<QString>("typed"); // typed over the box before Calculate; empty: nothing

    // clang-format off
    QTest::newRow("4,000 characters, shown whole")        << 4000        << 4000 << "";
    // A cut name is 4,000 characters plus an ellipsis, so this one shows exactly as many
    // characters as it has. Its length cannot tell that it was cut; the check of the last
    // character does.
    QTest::newRow("4,001 characters, shown cut")          << 4001        << 4001 << "";
    QTest::newRow("a mebibyte, shown cut")                << 1024 * 1024 << 4001 << "";
    QTest::newRow("a mebibyte, typed over")               << 1024 * 1024 << 4001 << "Premium";
    // clang-format on
}

void CalcFormTest::longLoadedNameShownCutAndKeptWhole() {
    QFETCH(int, length);
    QFETCH(int, shownLength);
    QFETCH(QString, typed);

    const QString name(length, u'N');
    QVERIFY(WriteFile(dir_.filePath(QStringLiteral("previous.txt")),
                      "\"" + name.toLatin1() +
                          "\",\"2.00\",1\r\n\"B\",\"0.00\",0\r\n"
                          "\"C\",\"0.00\",0\r\n\"D\",\"0.00\",0\r\n"));
    form_ = std::make_unique<calcform>(FolderAt(dir_.path()), [this] { ++endCalls_; });
    form_->Load();
    const QString shown = Box(form_.get(), "Text0", 0)->text();
    QCOMPARE(shown.size(), shownLength);
    QVERIFY(name.startsWith(shown.left(4000)));
    if (length > 4000)
        QCOMPARE(shown.back(), QChar(0x2026));
    // Loading puts the whole name in the tank set, before Calculate has run.
    QCOMPARE(QString::fromStdString(form_->tanks().tankname[0]), name);

    if (!typed.isEmpty())
        type(Box(form_.get(), "Text0", 0), typed);
    pressCalculate();
    // An untouched cut box must not be read back as the name, or the ellipsis would replace the
    // rest; text typed over it does count as a new name.
    QCOMPARE(QString::fromStdString(form_->tanks().tankname[0]), typed.isEmpty() ? name : typed);
    QTest::mouseClick(Button(form_.get(), "Command2"), Qt::LeftButton);
    QCOMPARE(endCalls_, 1);
    const QByteArray saved = FileBytes(dir_.filePath(QStringLiteral("previous.txt")));
    // The closing quote and comma are part of the comparison, so a name cut short or run on in the
    // file fails.
    QVERIFY(saved.startsWith("\"" + (typed.isEmpty() ? name : typed).toLatin1() + "\","));
}

void CalcFormTest::tabOrderAndFirstFocus() {
    // The list comes to 20 boxes and 4 buttons. The result rows are disabled, take no focus and so
    // have no place in it.
    QStringList expected;
    for (const char* row : {"Text0", "Text1", "Text2", "Text3", "Text4"})
        for (int i = 0; i < TankCount; ++i)
            expected << QStringLiteral("%1(%2)").arg(QLatin1String(row)).arg(i);
    expected << "Command1"
             << "Command2"
             << "Command3"
             << "Command4";
    // From the first focus, Tab visits the rest in order and comes back to the start.
    QCOMPARE(QApplication::focusWidget()->objectName(), expected.takeFirst());
    // The starting box moves from the front of the list to its end, so 24 presses of Tab must
    // close the circle.
    expected << "Text0(0)";
    QStringList visited;
    for (qsizetype step = 0; step < expected.size(); ++step) {
        // Focus moves with the press, so the receiver is looked up anew at each step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

// The new name makes a stray Calculate visible: had a key pressed it, the tank set would hold that
// name instead of "Regular 1". A stray Exit Program would show in endCalls_. The keys are tried on
// the two buttons as well as in the boxes.
void CalcFormTest::enterAndEscapePressNothing() {
    type(Box(form_.get(), "Text0", 0), QStringLiteral("Not yet calculated"));
    for (QWidget* focus : std::initializer_list<QWidget*>{
             Box(form_.get(), "Text0", 0), Box(form_.get(), "Text1", 0),
             Button(form_.get(), "Command1"), Button(form_.get(), "Command2")}) {
        focus->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(focus, key);
    }
    QCOMPARE(form_->tanks().tankname[0], std::string("Regular 1")); // no Calculate ran
    QCOMPARE(endCalls_, 0);                                         // no exit ran
    QVERIFY(form_->isVisible());
}

// close() sends the widget a close event and returns false when that is refused. The exit callback
// must stay uncalled, so a refused close does not count as leaving.
void CalcFormTest::closeRequestIsIgnored() {
    QVERIFY(!form_->close());
    QVERIFY(form_->isVisible());
    QCOMPARE(endCalls_, 0);
}

QTEST_MAIN(CalcFormTest)
#include "tst_calcform.moc"
