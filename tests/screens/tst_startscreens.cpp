/*
 * Opens the start screen and the help screen as a user would meet them and compares focus order,
 * pixel geometry, captions and texts with fixed expectations. The emblem bitmap is followed from
 * its raw header bytes through the decoded image to the pixels that Picture1 draws, so a failure
 * shows at which stage it went wrong. The instructions are checked first as the text that
 * InstructionsText returns, then as the help box shows them. Each test builds the screens it
 * needs, so the tests share no window and can run singly; what they do share is the font
 * substitution made once at the start.
 */
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "screens/instructionstext.h"
#include "screens/picturebox.h"
#include "screens/splash.h"
#include "startup/programidentity.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/screentest.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>

using namespace mtbe;
using namespace mtbe::test;

class StartScreensTest : public QObject {
    Q_OBJECT
    // Fails a test at once, with the text, on a message box it does not answer.
    UnexpectedBoxGuard unexpectedBoxes_;

  private slots:
    // Qt Test runs this once before the other slots, so the substitutions are in place before the
    // first screen is built and its captions are measured.
    void initTestCase() { InstallFontSubstitutions(); }

    void tabOrderAndFirstFocus_data();
    void tabOrderAndFirstFocus();
    void geometry_data();
    void geometry();
    void buttonCaptionsFit();
    void startScreenTexts();
    void emblemIsAnEightBitPaletteBitmap();
    void emblemFileHeader_data();
    void emblemFileHeader();
    void emblemIsTheDrawingAtOnePixelAUnit_data();
    void emblemIsTheDrawingAtOnePixelAUnit();
    void emblemIsDrawnUnscaledFromTheTopLeft();

    void instructionsLineForm();
    void instructionsHoldTheSectionsAndCaptions_data();
    void instructionsHoldTheSectionsAndCaptions();
    void helpBoxShowsTheInstructionsWrapped();

  private:
    // Any name but "splash" gives a helpform, so a further screen needs its own branch here before
    // a data row can name it.
    static std::unique_ptr<ScreenWindow> makeScreen(const QString& which);
};

std::unique_ptr<ScreenWindow> StartScreensTest::makeScreen(const QString& which) {
    if (which == QStringLiteral("splash"))
        return std::make_unique<splash>();
    return std::make_unique<helpform>();
}

void StartScreensTest::tabOrderAndFirstFocus_data() {
    QTest::addColumn<QString>("screen");
    // The first name is the control that must have the focus when the screen opens; the others
    // follow in the order in which Tab reaches them.
    QTest::addColumn<QStringList>("order");
    // clang-format off
    QTest::newRow("start screen") << "splash"   << QStringList{"Text1", "Picture1", "Command1", "Command2", "Text2"};
    QTest::newRow("help screen")  << "helpform" << QStringList{"Text1", "Command1", "Command3"};
    // clang-format on
}

void StartScreensTest::tabOrderAndFirstFocus() {
    QFETCH(QString, screen);
    QFETCH(QStringList, order);
    const std::unique_ptr<ScreenWindow> window = makeScreen(screen);
    window->showScreen();
    // There is no focus widget until the window is active, and the lines below dereference the one
    // they get, so the test has to wait here.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), order.front());
    // Text1 is a QTextEdit on one screen and a QPlainTextEdit on the other. Both have a plainText
    // property, so reading it by name serves either.
    const QString textBefore =
        Child<QWidget>(window.get(), QStringLiteral("Text1"))->property("plainText").toString();
    QStringList visited;
    // One Tab for each control in the list, so the last one must lead back to the first control
    // and prove that the chain closes. The focus widget is asked for again at each step because
    // the Tab before has moved it.
    for (qsizetype step = 0; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The expected list is the order rotated by one. For the help screen, Text1, Command1,
    // Command3 becomes Command1, Command3, Text1.
    QCOMPARE(visited, order.mid(1) << order.front());
    // Tab in a multi-line box moves on instead of typing a tab.
    QCOMPARE(
        Child<QWidget>(window.get(), QStringLiteral("Text1"))->property("plainText").toString(),
        textBefore);
}

void StartScreensTest::geometry_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    // Left, top, width and height in pixels, relative to the control's parent.
    QTest::addColumn<QRect>("pixels");
    // clang-format off
    QTest::newRow("title box")                 << "splash"   << "Text1"    << QRect(152, 96, 345, 209);
    QTest::newRow("emblem box")                << "splash"   << "Picture1" << QRect(296, 32, 73, 41);
    QTest::newRow("Go, below the design area") << "splash"   << "Command2" << QRect(424, 344, 89, 33);
    QTest::newRow("version box")               << "splash"   << "Text2"    << QRect(296, 272, 89, 24);
    QTest::newRow("instructions box")          << "helpform" << "Text1"    << QRect(40, 32, 561, 353);
    QTest::newRow("Print Instructions")        << "helpform" << "Command3" << QRect(392, 408, 97, 17);
    // clang-format on
}

void StartScreensTest::geometry() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QRect, pixels);
    const std::unique_ptr<ScreenWindow> window = makeScreen(screen);
    window->showScreen();
    // The window fills the desktop while the controls must keep their fixed places, so the
    // rectangles compared next must not depend on the size of the screen.
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QCOMPARE(Child<QWidget>(window.get(), control)->geometry(), pixels);
}

void StartScreensTest::buttonCaptionsFit() {
    splash start;
    helpform help;
    for (QPushButton* button : {Button(&start, "Command1"), Button(&start, "Command2"),
                                Button(&help, "Command1"), Button(&help, "Command3")}) {
        QStyleOptionButton option;
        // initFrom takes over the widget's state, rectangle, palette and font metrics, but not its
        // caption, which is therefore set separately.
        option.initFrom(button);
        option.text = button->text();
        // The style's own answer for the area left to the caption inside the button's frame, so
        // the check follows whichever style is running.
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(needed <= room.width(), qPrintable(QStringLiteral("%1: %2 px in %3 px")
                                                        .arg(button->text())
                                                        .arg(needed)
                                                        .arg(room.width())));
        // The font's line height must leave two pixels of the button free. Command3 of the help
        // screen is 17 pixels high, so its font may be at most 15 high.
        QVERIFY2(button->fontMetrics().height() <= button->height() - 2,
                 qPrintable(button->text()));
    }
}

void StartScreensTest::startScreenTexts() {
    splash start;
    QCOMPARE(start.windowTitle(), QStringLiteral("splash"));
    QCOMPARE(Child<QTextEdit>(&start, QStringLiteral("Text1"))->toPlainText(),
             QStringLiteral("Voskrel\n \n \nCalculator to Determine the MTBE Content of Gasoline "
                            "Storage Tanks\n"));
    // Built from ProgramVersion, so a new version number needs no change here.
    QCOMPARE(Child<QLineEdit>(&start, QStringLiteral("Text2"))->text(),
             QStringLiteral("Version ") + QLatin1String(ProgramVersion));
    QCOMPARE(Button(&start, "Command1")->text(), QStringLiteral("Help"));
    QCOMPARE(Button(&start, "Command2")->text(), QStringLiteral("Go"));
    // Both boxes accept typing. That is why the focus test also checks that Tab leaves the text of
    // Text1 as it was.
    QVERIFY(!Child<QTextEdit>(&start, QStringLiteral("Text1"))->isReadOnly());
    QVERIFY(!Child<QLineEdit>(&start, QStringLiteral("Text2"))->isReadOnly());
}

void StartScreensTest::emblemIsAnEightBitPaletteBitmap() {
    QFile file(QStringLiteral(":/emblem.bmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 14 bytes of file header, 40 of info header, 256 palette entries of 4 bytes and 37 rows of 72
    // bytes: 14 + 40 + 1024 + 2664 = 3742.
    QCOMPARE(file.size(), 3742);
    const QImage emblem(QStringLiteral(":/emblem.bmp"));
    QCOMPARE(emblem.size(), QSize(69, 37));
    QCOMPARE(emblem.format(), QImage::Format_Indexed8);
    QCOMPARE(emblem.colorCount(), 256);
    // The drawing's five colours and no other, such as the blend of an antialiased edge.
    QList<QRgb> colours;
    // pixel() looks the index up in the palette, so colours are counted, not indices: two palette
    // entries with the same colour would count once, and entries that no pixel uses do not count.
    for (int y = 0; y < emblem.height(); ++y)
        for (int x = 0; x < emblem.width(); ++x)
            if (!colours.contains(emblem.pixel(x, y)))
                colours << emblem.pixel(x, y);
    QCOMPARE(colours.size(), 5);
}

// What a reader of device-independent bitmaps takes from the file's first 54 bytes.
void StartScreensTest::emblemFileHeader_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("value");
    // clang-format off
    QTest::newRow("signature BM")       << 0  << 2 << quint32('B' | 'M' << 8);
    QTest::newRow("file size")          << 2  << 4 << 3742u;
    // The two headers and the palette come before the pixels, which therefore start at byte 1078.
    QTest::newRow("pixels' offset")     << 10 << 4 << 14u + 40 + 256 * 4;
    QTest::newRow("info header size")   << 14 << 4 << 40u;
    QTest::newRow("width")              << 18 << 4 << 69u;
    // In this format a positive height means that the bottom row is stored first; a top-down
    // bitmap would hold a negative number here.
    QTest::newRow("height, bottom-up")  << 22 << 4 << 37u;
    QTest::newRow("one plane")          << 26 << 2 << 1u;
    QTest::newRow("8 bits a pixel")     << 28 << 2 << 8u;
    QTest::newRow("uncompressed")       << 30 << 4 << 0u;
    // Rows are padded to a multiple of 4 bytes, so 69 one-byte pixels take 72 bytes, and 37 rows
    // take 2664.
    QTest::newRow("rows of 72 bytes")   << 34 << 4 << 72u * 37;
    QTest::newRow("256 palette colours") << 46 << 4 << 256u;
    // clang-format on
}

void StartScreensTest::emblemFileHeader() {
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, value);
    QFile file(QStringLiteral(":/emblem.bmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Covers each field in the table, the last of which ends at byte 50, so the indexing below
    // stays inside the array.
    QVERIFY(bytes.size() >= 54);
    // The fields are little-endian, so the loop runs from the last byte to the first. The
    // signature 'B', 'M' gives 0x4D, then 0x4D42. The cast to quint8 matters for bytes from 0x80
    // up: the file size 3742 is stored as 9E 0E 00 00, and a negative char for 9E would set all
    // the higher bits.
    quint32 read = 0;
    for (int i = width - 1; i >= 0; --i)
        read = read << 8 | static_cast<quint8>(bytes[offset + i]);
    QCOMPARE(read, value);
}

// The drawing's emblem element, one pixel a unit.
void StartScreensTest::emblemIsTheDrawingAtOnePixelAUnit_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    const QColor navy(0x00, 0x00, 0xC0);
    const QColor white(Qt::white);
    // clang-format off
    QTest::newRow("frame, top left")       << QPoint(0, 0)   << navy;
    // Together with the white pixel at (2, 2), this fixes the frame at two pixels thick in this
    // corner.
    QTest::newRow("frame, inner edge")     << QPoint(1, 1)   << navy;
    QTest::newRow("inside the frame")      << QPoint(2, 2)   << white;
    // The last pixel of the 69 by 37 image, so the frame has to reach its far corner.
    QTest::newRow("frame, bottom right")   << QPoint(68, 36) << navy;
    QTest::newRow("fuel drop")             << QPoint(17, 14) << QColor(0xA0, 0xC8, 0xFF);
    QTest::newRow("centre of the drop")    << QPoint(17, 22) << navy;
    QTest::newRow("red bar")               << QPoint(33, 8)  << QColor(0xFF, 0x00, 0x00);
    QTest::newRow("amber bar")             << QPoint(62, 20) << QColor(0xFF, 0xC0, 0x00);
    QTest::newRow("navy bar")              << QPoint(40, 28) << navy;
    QTest::newRow("right of the bars")     << QPoint(63, 24) << white;
    // clang-format on
}

void StartScreensTest::emblemIsTheDrawingAtOnePixelAUnit() {
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    const QImage emblem(QStringLiteral(":/emblem.bmp"));
    QCOMPARE(emblem.pixelColor(pixel), colour);
}

void StartScreensTest::emblemIsDrawnUnscaledFromTheTopLeft() {
    splash start;
    start.showScreen();
    // Images of different formats do not compare equal, so the palette image and the grabbed one
    // are both brought to RGB32 first.
    const QImage emblem =
        QImage(QStringLiteral(":/emblem.bmp")).convertToFormat(QImage::Format_RGB32);
    const QImage shown = Child<PictureBox>(&start, QStringLiteral("Picture1"))
                             ->grab()
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // An exact comparison: scaling, smoothing or an offset of a single pixel would fail it. The
    // coordinates fit the grabbed image at a device pixel ratio of 1.
    QCOMPARE(shown.copy(0, 0, 69, 37), emblem);
    // The margin beyond the bitmap shows the box's own background.
    const QColor background =
        Child<PictureBox>(&start, QStringLiteral("Picture1"))->palette().color(QPalette::Window);
    // The box is 73 by 41 and the bitmap 69 by 37, which leaves 4 pixels free at the right and at
    // the bottom. This point lies in both strips; the next one is in the box's last column, so a
    // frame drawn there would show.
    QCOMPARE(shown.pixelColor(70, 38), background);
    QCOMPARE(shown.pixelColor(72, 10), background);
}

void StartScreensTest::instructionsLineForm() {
    const QString text = InstructionsText();
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // Finds an LF without a CR before it or a CR without an LF after it, so that CR LF is the one
    // line end in use.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\r]\n|\r[^\n]"))));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    // The text opens with exactly six empty lines. Their line ends make 12 characters, which is
    // why the search for double empty lines at the end of this test starts at position 12.
    QCOMPARE(lines.mid(0, 6), QStringList(6, QString()));
    QVERIFY(!lines[6].isEmpty());
    int fourSpaceLines = 0;
    for (const QString& line : lines) {
        QVERIFY2(line.size() <= 80, qPrintable(line));
        if (line.isEmpty() || line == QStringLiteral("\t"))
            continue;
        // Five spaces and no sixth. A line that passes this has a space at index 4 and so fails
        // the next test, which means that no line counts as both.
        const bool fiveSpaces = line.startsWith(QStringLiteral("     ")) && line[5] != u' ';
        const bool fourSpaces = line.startsWith(QStringLiteral("    ")) && line[4] != u' ';
        QVERIFY2(fiveSpaces || fourSpaces, qPrintable(line));
        // The bool adds 0 or 1. Exactly one line may be indented by four spaces, and all the
        // others that hold text by five.
        fourSpaceLines += fourSpaces;
    }
    QCOMPARE(fourSpaceLines, 1);
    // No two paragraphs are separated by more than one empty line.
    QVERIFY(!text.mid(12).contains(QRegularExpression(QStringLiteral("\r\n\t?\r\n\t?\r\n"))));
}

void StartScreensTest::instructionsHoldTheSectionsAndCaptions_data() {
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::newRow("title")                 << "     Instructions for use of the Voskrel's Pendrova";
    QTest::newRow("section 1")             << "     1.  General Information:";
    QTest::newRow("section 2")             << "     2.  Instructions:";
    QTest::newRow("section 3")             << "     3. Results";
    QTest::newRow("section 4")             << "     4. Exiting the Program";
    QTest::newRow("Line 1 entry")          << "     Line 1:  \"Tank ID or Name\":  Enter the names";
    QTest::newRow("Line 2 entry")          << "     Line 2:  \"Gallons of gasoline remaining in tank before delivery\"";
    QTest::newRow("Line 3 entry")          << "     Line 3:  \"Gallons of gasoline delivered\"";
    QTest::newRow("Line 4 entry")          << "     Line 4:  \"Volume % of MTBE content in delivered fuel (from bill of lading)\"";
    QTest::newRow("Line 5 entry")          << "     Line 5:  \"Volume % of MTBE in storage tank before delivery\"";
    QTest::newRow("after-delivery result") << "     \"Volume % of MTBE in storage tank after delivery\":";
    QTest::newRow("refills result")        << "     \"Estimated additional refills needed to remove label\":";
    // clang-format on
}

void StartScreensTest::instructionsHoldTheSectionsAndCaptions() {
    QFETCH(QString, line);
    const QStringList lines = InstructionsText().split(QStringLiteral("\r\n"));
    // Rows give the beginning of a line, indent and inner spacing included, so the wording after
    // it may change freely but a lost space fails.
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString& candidate) {
        return candidate.startsWith(line);
    });
    QVERIFY2(found, qPrintable(line));
}

void StartScreensTest::helpBoxShowsTheInstructionsWrapped() {
    helpform help;
    QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
    // The edit box hands back its line breaks as a bare LF, so the CR LF of the source text is
    // converted before comparing.
    QCOMPARE(Child<QPlainTextEdit>(&help, QStringLiteral("Text1"))->toPlainText(),
             InstructionsText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Lines wrap at the box's width. With the horizontal scroll bar off, as checked next, an
    // unwrapped long line would offer no bar to reach its end.
    QCOMPARE(Child<QPlainTextEdit>(&help, QStringLiteral("Text1"))->lineWrapMode(),
             QPlainTextEdit::WidgetWidth);
    QCOMPARE(Child<QPlainTextEdit>(&help, QStringLiteral("Text1"))->horizontalScrollBarPolicy(),
             Qt::ScrollBarAlwaysOff);
    QVERIFY(!Child<QPlainTextEdit>(&help, QStringLiteral("Text1"))->isReadOnly());
    QCOMPARE(Button(&help, "Command1")->text(), QStringLiteral("Continue"));
    QCOMPARE(Button(&help, "Command3")->text(), QStringLiteral("Print Instructions"));
}

// Creates the QApplication that the widgets need. The class is declared in a .cpp, so its moc
// output has to be included after it.
QTEST_MAIN(StartScreensTest)
#include "tst_startscreens.moc"
