#include "printing/datetimetext.h"
#include "printing/printfailure.h"
#include "printing/screenprint.h"
#include "tests/printing/fixturescreen.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/recordingprinter.h"

#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace mtbe;
using namespace mtbe::test;

namespace {

Clock PinnedClock(const QDateTime& moment) {
    return [moment] { return moment; };
}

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
    // Two-digit month, day and hour, and wide digits: the longest stamp of the year.
    PrintCalculationScreen(screen, *screen.Text8, printer,
                           PinnedClock(Local(2026, 12, 28, 20, 48)));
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
    void windowImageFillsPrintableWidthAtTop();
    void windowImageIsAtPrinterResolution();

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
    QCOMPARE(DateTimeText(PinnedClock(moment)), expected);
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
    QCOMPARE(QFontInfo(FixtureScreen().Text8->font()).family(), QStringLiteral("Liberation Serif"));
    const StampImages printed = PrintedStamp(locale);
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
    QCOMPARE(PrintCalculationScreen(screen, *screen.Text8, printer, PinnedClock(moment)),
             std::nullopt);

    const QString read = PdfOcrText(pdf);
    const QString stamp = DateTimeText(PinnedClock(moment));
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
        QCOMPARE(PrintCalculationScreen(screen, *screen.Text8, printer, PinnedClock(moments[i])),
                 std::nullopt);
        read[i] = PdfOcrText(pdf);
    }
    const QString first = DateTimeText(PinnedClock(moments[0]));
    const QString second = DateTimeText(PinnedClock(moments[1]));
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
            PrintCalculationScreen(screen, *screen.Text8, printer, PinnedClock(moment));
        QCOMPARE(failure.has_value(), !printed);
        QVERIFY(!screen.Text8->isVisible());
        QCOMPARE(screen.Text8->text(), DateTimeText(PinnedClock(moment)));
    }
}

void ScreenPrintTest::windowImageFillsPrintableWidthAtTop() {
    FixtureScreen screen;
    const QString pdf = work_.filePath(QStringLiteral("placed.pdf"));
    PdfPrinter printer(pdf);
    QCOMPARE(PrintCalculationScreen(screen, *screen.Text8, printer), std::nullopt);

    const QString base = work_.filePath(QStringLiteral("placed"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("72"),
                                QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base}),
             0);
    const QImage page(base + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    QRect inked;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                inked |= QRect(x, y, 1, 1);
    // At 72 dpi a point is a pixel: margins of an inch or less, the window's aspect kept.
    QVERIFY2(inked.top() <= 72 && inked.left() <= 72 && page.width() - inked.right() <= 73,
             qPrintable(QStringLiteral("window printed at %1,%2 size %3x%4 on a %5x%6 page")
                            .arg(inked.left())
                            .arg(inked.top())
                            .arg(inked.width())
                            .arg(inked.height())
                            .arg(page.width())
                            .arg(page.height())));
    const int expectedHeight = inked.width() * screen.height() / screen.width();
    QVERIFY2(
        qAbs(inked.height() - expectedHeight) <= 2,
        qPrintable(
            QStringLiteral("height %1, aspect wants %2").arg(inked.height()).arg(expectedHeight)));
}

void ScreenPrintTest::windowImageIsAtPrinterResolution() {
    FixtureScreen screen;
    const QString pdf = work_.filePath(QStringLiteral("sharp.pdf"));
    PdfPrinter printer(pdf);
    QCOMPARE(PrintCalculationScreen(screen, *screen.Text8, printer), std::nullopt);

    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(list.waitForFinished());
    // Header, rule, then one row per image: page num type width height color comp bpc enc
    // interp object ID x-ppi y-ppi ... An image's transparency mask has a row of its own.
    QList<QStringList> images;
    for (const QString& row : QString::fromUtf8(list.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .mid(2)) {
        const QStringList fields = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.at(2) == QLatin1String("image"))
            images << fields;
    }
    QCOMPARE(images.size(), 1);
    const int width = images.first().at(3).toInt();
    const int xPpi = images.first().at(12).toInt();
    // A 96-dpi grab stretched over the page would carry the window's own 800 pixels; more
    // than 600 ppi costs hundreds of megabytes for nothing the paper shows.
    QVERIFY2(width > 4 * screen.width() && xPpi == 600,
             qPrintable(QStringLiteral("image %1 px wide at %2 ppi").arg(width).arg(xPpi)));
}

QTEST_MAIN(ScreenPrintTest)
#include "tst_screenprint.moc"
