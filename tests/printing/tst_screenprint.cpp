#include "fixturescreen.h"
#include "pdfreadback.h"

#include "datetimetext.h"
#include "pdfprinter.h"
#include "printfailure.h"
#include "screenprint.h"

#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QtTest>

using namespace mtbe;

namespace {

Clock PinnedClock(const QDateTime& moment) {
    return [moment] { return moment; };
}

QDateTime Local(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The width a frameless QLineEdit gives its text, as QLineEdit itself works it out.
int TextRoomOf(const QLineEdit& box) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = 0;
    option.midLineWidth = 0;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    const QMargins margins = box.textMargins();
    constexpr int horizontalMargin = 2; // QLineEdit's own padding on each side of the text
    return contents.width() - margins.left() - margins.right() - 2 * horizontalMargin;
}

} // namespace

class ScreenPrintTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void dateTimeTextIsRegionalShortForm_data();
    void dateTimeTextIsRegionalShortForm();
    void dateTimeTextFitsStampBox_data();
    void dateTimeTextFitsStampBox();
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
    QTest::newRow("United States, afternoon")
        << QLocale(QLocale::English, QLocale::UnitedStates) << afternoon << "12/18/26 4:08 PM";
    QTest::newRow("Germany, afternoon")
        << QLocale(QLocale::German, QLocale::Germany) << afternoon << "18.12.26 16:08";
    QTest::newRow("United States, just after midnight")
        << QLocale(QLocale::English, QLocale::UnitedStates) << Local(2027, 1, 5, 0, 3)
        << "1/5/27 12:03 AM";
}

void ScreenPrintTest::dateTimeTextIsRegionalShortForm() {
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    QCOMPARE(DateTimeText(PinnedClock(moment)), expected);
}

void ScreenPrintTest::dateTimeTextFitsStampBox_data() {
    QTest::addColumn<QLocale>("locale");
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::English, QLocale::UnitedKingdom),
          QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
          QLocale(QLocale::Spanish, QLocale::Mexico), QLocale(QLocale::English, QLocale::Canada),
          QLocale::c()})
        QTest::newRow(qPrintable(locale.name())) << locale;
}

void ScreenPrintTest::dateTimeTextFitsStampBox() {
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    FixtureScreen screen;
    // Two-digit month, day and hour, and wide digits: the longest stamp of the year.
    const QString stamp = DateTimeText(PinnedClock(Local(2026, 12, 28, 20, 48)));
    const int needed = screen.Text8->fontMetrics().horizontalAdvance(stamp);
    const int room = TextRoomOf(*screen.Text8);
    QVERIFY2(
        needed <= room,
        qPrintable(
            QStringLiteral("\"%1\" needs %2 px, the box has %3").arg(stamp).arg(needed).arg(room)));
    QVERIFY(screen.Text8->fontMetrics().height() <= screen.Text8->height());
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
    // interp object ID x-ppi y-ppi ...
    const QStringList rows = QString::fromUtf8(list.readAllStandardOutput())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .mid(2);
    QCOMPARE(rows.size(), 1);
    const QStringList fields = rows.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int width = fields.at(3).toInt();
    const int xPpi = fields.at(12).toInt();
    // A 96-dpi grab stretched over the page would carry the window's own 800 pixels.
    QVERIFY2(width > 4 * screen.width() && xPpi >= 600,
             qPrintable(QStringLiteral("image %1 px wide at %2 ppi").arg(width).arg(xPpi)));
}

QTEST_MAIN(ScreenPrintTest)
#include "tst_screenprint.moc"
