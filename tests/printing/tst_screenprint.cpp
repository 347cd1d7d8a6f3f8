#include "printing/datetimetext.h"
#include "printing/printfailure.h"
#include "printing/screenprint.h"
#include "tests/printing/fixturescreen.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/recordingprinter.h"
#include "tests/support/systemdifferences.h"

#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

using namespace mtbe;
using namespace mtbe::test;

namespace {

QDateTime Local(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The time stamp box as a print leaves it, and the same text in a box too wide to cut it.
struct StampImages {
    QString stamp;
    QImage inBox;
    QImage uncut;
    int uncutInkRight; // the rightmost column of the uncut text
};

int InkRight(const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, 0);
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background)
                return x;
    return -1;
}

StampImages PrintedStamp(const QLocale& locale) {
    QLocale::setDefault(locale);
    FixtureScreen screen;
    RecordingPrinter printer;
    // Two-digit month, day and hour, and wide digits: the longest stamp of the year. Ignored:
    // a recording printer takes every window image.
    std::ignore = PrintCalculationScreen(screen, screen.form, *screen.Text8, printer,
                                         Local(2026, 12, 28, 20, 48));
    QLineEdit wide;
    wide.setFrame(false);
    wide.setFont(screen.Text8->font());
    wide.resize(4 * screen.Text8->width(), screen.Text8->height());
    wide.setText(screen.Text8->text());
    wide.setCursorPosition(0);
    // A child box and a window of its own grab into different formats of the same pixels.
    const QImage uncut = wide.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return {screen.Text8->text(),
            screen.Text8->grab().toImage().convertToFormat(QImage::Format_RGB32), uncut,
            InkRight(uncut)};
}

} // namespace

class ScreenPrintTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void dateTimeTextIsRegionalShortForm_data();
    void dateTimeTextIsRegionalShortForm();
    void stampFitsItsBox_data();
    void stampFitsItsBox();
    void stampTooLongForItsBoxKeepsItsDate_data();
    void stampTooLongForItsBoxKeepsItsDate();
    void printedScreenCarriesStampAndEntries_data();
    void printedScreenCarriesStampAndEntries();
    void printsAMinuteApartCarryDifferentStamps();
    void stampBoxHiddenAfterPrint_data();
    void stampBoxHiddenAfterPrint();
    void formIsPrintedAtItsTrueSizeFromTheTopLeft_data();
    void formIsPrintedAtItsTrueSizeFromTheTopLeft();
    void formIsDrawnNotOneImage();

  private:
    QTemporaryDir work_;
};

void ScreenPrintTest::dateTimeTextIsRegionalShortForm_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");

    const QDateTime afternoon = Local(2026, 12, 18, 16, 8);
    // clang-format off
    QTest::newRow("United States, afternoon")           << QLocale(QLocale::English, QLocale::UnitedStates) << afternoon               << "12/18/26 4:08 PM";
    QTest::newRow("Germany, afternoon")                 << QLocale(QLocale::German, QLocale::Germany)       << afternoon               << "18.12.26 16:08";
    QTest::newRow("United States, just after midnight") << QLocale(QLocale::English, QLocale::UnitedStates) << Local(2027, 1, 5, 0, 3) << "1/5/27 12:03 AM";
    // clang-format on
}

void ScreenPrintTest::dateTimeTextIsRegionalShortForm() {
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    QCOMPARE(DateTimeText(moment), expected);
}

void ScreenPrintTest::stampFitsItsBox_data() {
    QTest::addColumn<QLocale>("locale");
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::English, QLocale::UnitedKingdom),
          QLocale(QLocale::French, QLocale::Canada), QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Spanish, QLocale::Mexico),
          // Wider than the box leaves beside a cursor at the end: whole only with no scrolling.
          QLocale(QLocale::Spanish, QLocale::UnitedStates),
          QLocale(QLocale::English, QLocale::Canada), QLocale::c()})
        QTest::newRow(qPrintable(locale.name())) << locale;
}

void ScreenPrintTest::stampFitsItsBox() {
    QFETCH(QLocale, locale);
    // The pixels below are those of the face that stands in for Times New Roman.
    QCOMPARE(QFontInfo(FixtureScreen().Text8->font()).family(), QStringLiteral(MTBE_SERIF_FACE));
    const StampImages printed = PrintedStamp(locale);
    // Wine's hinting of the stand-in face draws these two a pixel or two wider than Linux does.
    ExpectFailureOnWindows("es_US", "the stamp is 2 px wider than its box on Windows");
    ExpectFailureOnWindows("C", "the stamp is 1 px wider than its box on Windows");
    QVERIFY2(printed.uncutInkRight < printed.inBox.width() &&
                 printed.inBox == printed.uncut.copy(printed.inBox.rect()),
             qPrintable(QStringLiteral("\"%1\" is cut by its box, %2 px wide, text to column %3")
                            .arg(printed.stamp)
                            .arg(printed.inBox.width())
                            .arg(printed.uncutInkRight)));
}

void ScreenPrintTest::stampTooLongForItsBoxKeepsItsDate_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Albanian, long afternoon word") << QLocale(QLocale::Albanian, QLocale::Albania);
}

void ScreenPrintTest::stampTooLongForItsBoxKeepsItsDate() {
    QFETCH(QLocale, locale);
    const StampImages printed = PrintedStamp(locale);
    QVERIFY2(printed.uncutInkRight >= printed.inBox.width(),
             "the stamp fits: this row no longer shows a cut stamp");
    // The start of the stamp, the date, is where it would be in a box wide enough.
    const QRect start(0, 0, printed.inBox.width() * 3 / 4, printed.inBox.height());
    QVERIFY2(printed.inBox.copy(start) == printed.uncut.copy(start),
             qPrintable(QStringLiteral("\"%1\" lost its start").arg(printed.stamp)));
}

void ScreenPrintTest::printedScreenCarriesStampAndEntries_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::newRow("afternoon") << Local(2026, 12, 18, 16, 8);
    QTest::newRow("two-digit month, day and hour") << Local(2026, 11, 30, 23, 59);
}

void ScreenPrintTest::printedScreenCarriesStampAndEntries() {
    QFETCH(QDateTime, moment);
    FixtureScreen screen;
    const QString pdf = work_.filePath(QStringLiteral("screen.pdf"));
    PdfPrinter printer(pdf);
    QCOMPARE(PrintCalculationScreen(screen, screen.form, *screen.Text8, printer, moment),
             std::nullopt);

    const QString read = PdfOcrText(pdf);
    const QString stamp = DateTimeText(moment);
    QVERIFY2(read.contains(stamp), qPrintable(QStringLiteral("no \"%1\" in: %2").arg(stamp, read)));
    for (const QLineEdit* entry : screen.entries)
        QVERIFY2(read.contains(entry->text()),
                 qPrintable(QStringLiteral("no \"%1\" in: %2").arg(entry->text(), read)));
}

void ScreenPrintTest::printsAMinuteApartCarryDifferentStamps() {
    FixtureScreen screen;
    const std::array moments = {Local(2026, 12, 18, 16, 8), Local(2026, 12, 18, 16, 9)};
    std::array<QString, 2> read;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const QString pdf = work_.filePath(QStringLiteral("minute%1.pdf").arg(i));
        PdfPrinter printer(pdf);
        QCOMPARE(PrintCalculationScreen(screen, screen.form, *screen.Text8, printer, moments[i]),
                 std::nullopt);
        read[i] = PdfOcrText(pdf);
    }
    const QString first = DateTimeText(moments[0]);
    const QString second = DateTimeText(moments[1]);
    QVERIFY(first != second);
    QVERIFY2(read[0].contains(first) && !read[0].contains(second), qPrintable(read[0]));
    QVERIFY2(read[1].contains(second) && !read[1].contains(first), qPrintable(read[1]));
}

void ScreenPrintTest::stampBoxHiddenAfterPrint_data() {
    QTest::addColumn<QString>("pdfName");
    QTest::addColumn<bool>("printed");
    QTest::newRow("printed") << "hidden.pdf" << true;
    QTest::newRow("printer failed") << "no such folder/hidden.pdf" << false;
}

void ScreenPrintTest::stampBoxHiddenAfterPrint() {
    QFETCH(QString, pdfName);
    QFETCH(bool, printed);
    FixtureScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    PdfPrinter printer(work_.filePath(pdfName));
    const QDateTime moment = Local(2026, 12, 18, 16, 8);
    for (int print = 0; print < 2; ++print) {
        const auto failure =
            PrintCalculationScreen(screen, screen.form, *screen.Text8, printer, moment);
        QCOMPARE(failure.has_value(), !printed);
        QVERIFY(!screen.Text8->isVisible());
        QCOMPARE(screen.Text8->text(), DateTimeText(moment));
    }
}

void ScreenPrintTest::formIsPrintedAtItsTrueSizeFromTheTopLeft_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSizeF>("paper");   // inches
    QTest::addColumn<QSizeF>("printed"); // points, 1/72 inch
    // 628 x 453 pixels at 96 to the inch: 9420 x 6795 twips, 471 x 339.75 points.
    const QSizeF trueSize(471, 339.75);
    const QSizeF letter(8.5, 11);
    QTest::newRow("300 dpi, window larger than the form")
        << 300 << QSize(800, 480) << letter << trueSize;
    QTest::newRow("1200 dpi, window larger than the form")
        << 1200 << QSize(800, 480) << letter << trueSize;
    QTest::newRow("window shorter than the form, stamp below its foot")
        << 600 << QSize(628, 433) << letter << trueSize;
    QTest::newRow("window narrower than the form") << 600 << QSize(400, 300) << letter << trueSize;
    // A printable width of 3 inches, 216 points: the form is made smaller to fit it.
    QTest::newRow("paper narrower than the form")
        << 600 << QSize(800, 480) << QSizeF(4, 6) << QSizeF(216, 339.75 * 216 / 471);
}

// The form's background is grey, so its extent shows on white paper; every other ink lies on
// it. The page's margins are half an inch.
void ScreenPrintTest::formIsPrintedAtItsTrueSizeFromTheTopLeft() {
    QFETCH(int, resolution);
    QFETCH(QSize, window);
    QFETCH(QSizeF, paper);
    QFETCH(QSizeF, printed);
    FixtureScreen screen;
    screen.resize(window);
    QPalette grey = screen.palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    screen.setPalette(grey);
    screen.setAutoFillBackground(true);
    const QString pdf = work_.filePath(QStringLiteral("placed.pdf"));
    const QPageLayout page(QPageSize(paper, QPageSize::Inch), QPageLayout::Portrait,
                           QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    PdfPrinter printer(pdf, resolution, page);
    const QDateTime moment = Local(2026, 12, 18, 16, 8);
    QCOMPARE(PrintCalculationScreen(screen, screen.form, *screen.Text8, printer, moment),
             std::nullopt);

    const QString mismatch = PdfInkMismatch(pdf, QRectF(QPointF(36, 36), printed));
    // The fixture's fourth box crosses the form's right edge; the calculation screen has no
    // control that does (its print is checked on every system in the screens' suite).
    ExpectFailureOnWindows("", "Windows' own style replaces the painter's clip to draw a text "
                               "box's frame, so a box across the form's edge prints whole");
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QString read = PdfOcrText(pdf);
    const QString stamp = DateTimeText(moment);
    QVERIFY2(read.contains(stamp), qPrintable(QStringLiteral("no \"%1\" in: %2").arg(stamp, read)));
}

void ScreenPrintTest::formIsDrawnNotOneImage() {
    FixtureScreen screen;
    const QString pdf = work_.filePath(QStringLiteral("drawn.pdf"));
    PdfPrinter printer(pdf);
    QCOMPARE(PrintCalculationScreen(screen, screen.form, *screen.Text8, printer,
                                    QDateTime::currentDateTime()),
             std::nullopt);
    // Text printed as text is as sharp as the printer makes it; a window image would carry
    // none, and take as many pixels as the page.
    const QString text = PdfTextLines(pdf).join(QLatin1Char('\n'));
    for (const QLineEdit* entry : screen.entries)
        QVERIFY2(text.contains(entry->text()),
                 qPrintable(QStringLiteral("no \"%1\" in: %2").arg(entry->text(), text)));
    QVERIFY2(text.contains(screen.Text8->text()), qPrintable(text));
    ExpectFailureOnWindows("", "Windows' own style draws the text boxes' frames as images");
    QCOMPARE(PdfImageSizes(pdf), QList<QSizeF>());
}

QTEST_MAIN(ScreenPrintTest)
#include "tst_screenprint.moc"
