#include "startup/identifyprogram.h"

#include <QGuiApplication>
#include <QIcon>
#include <QTest>

using namespace mtbe;

class IdentityTest : public QObject {
    Q_OBJECT

  private slots:
    void namesAndVersion();
    void windowIconAtEverySize();
};

void IdentityTest::namesAndVersion() {
    IdentifyProgram(HistoryProgram);
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("mtbe-history"));
    QCOMPARE(QCoreApplication::applicationVersion(), QString::fromLatin1(ProgramVersion));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Voskrel"));
    // The desktop entry com.voskrel.MtbeHistory.desktop is the one that starts it.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.voskrel.MtbeHistory"));

    IdentifyProgram(CalculatorProgram);
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("mtbe-calculator"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.voskrel.MtbeCalculator"));
}

// The icon sizes come from the emblem drawing at build time: each one is there, drawn, and
// none is the emblem blown up from a smaller size.
void IdentityTest::windowIconAtEverySize() {
    IdentifyProgram(CalculatorProgram);
    const QIcon icon = QGuiApplication::windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    for (const QSize& size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // The navy frame, half-way down its left side, within the transparent margin.
        const QColor frame = image.pixelColor(int(size.width() * 5.5 / 78), size.height() / 2);
        QVERIFY2(frame.blue() - frame.red() > 40, qPrintable(frame.name()));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
}

QTEST_MAIN(IdentityTest)
#include "tst_identity.moc"
