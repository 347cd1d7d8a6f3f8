// Runs where fontconfig knows only the Liberation faces (FONTCONFIG_FILE, set by the build),
// as on a desktop whose only font package is fonts-liberation.
#include "screens/calcform.h"
#include "screens/designunits.h"
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "screens/splash.h"
#include "startup/defaultface.h"
#include "tests/support/screentest.h"

#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mtbe;
using namespace mtbe::test;

// Checks which installed face is really used, asking QFontInfo for the resolved family. The
// application font is shared by the whole process, so initTestCase() saves the desktop font and
// cleanup() puts it back after every row.
class DefaultFaceTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup() { QApplication::setFont(desktopFont_); }

    void defaultFaceIsProportional_data();
    void defaultFaceIsProportional();
    void screensKeepTheirFaces_data();
    void screensKeepTheirFaces();
    void designFaceOrItsStandIn_data();
    void designFaceOrItsStandIn();

  private:
    QFont desktopFont_;
};

void DefaultFaceTest::initTestCase() {
    InstallFontSubstitutions();
    desktopFont_ = QApplication::font();
    // The first data row needs a monospaced default to start from. A setup with another default
    // stops here, and the message names the family found.
    QVERIFY2(QFontInfo(desktopFont_).fixedPitch(),
             qPrintable(QFontInfo(desktopFont_).family() + QStringLiteral(" is not monospaced "
                                                                          "here")));
}

void DefaultFaceTest::defaultFaceIsProportional_data() {
    QTest::addColumn<QString>("desktopFamily"); // empty: the desktop's default as it is
    QTest::addColumn<QString>("shownFamily");
    // The empty family leaves the monospaced desktop font in place, so it has to be switched;
    // Liberation Serif is proportional already and must come through unchanged.
    QTest::newRow("monospaced default") << ""
                                        << "Liberation Sans";
    QTest::newRow("proportional default kept") << "Liberation Serif"
                                               << "Liberation Serif";
}

void DefaultFaceTest::defaultFaceIsProportional() {
    QFETCH(QString, desktopFamily);
    QFETCH(QString, shownFamily);
    // A copy, so that changing the family keeps the desktop font's size, and the saved font stays
    // as it was for cleanup().
    QFont desktop = desktopFont_;
    if (!desktopFamily.isEmpty())
        desktop.setFamilies({desktopFamily});
    QApplication::setFont(desktop);
    // Runs after setFont(), whose font it has to judge, and before the box is created, whose font
    // is then read.
    UseProportionalDefaultFace();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("MTBE Calculation Form"),
                    QStringLiteral("The calculation screen was not printed."));
    const QFontInfo shown(box.font());
    QCOMPARE(shown.family(), shownFamily);
    QVERIFY(!shown.fixedPitch());
    // Just the face may change: the size is compared as resolved, against the font the row started
    // with.
    QCOMPARE(shown.pointSizeF(), QFontInfo(desktop).pointSizeF());
}

// The changed default is Liberation Sans, so a control that lost its own serif face to the default
// shows up in the serif rows.
void DefaultFaceTest::screensKeepTheirFaces_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family");
    QTest::newRow("calculation screen, caption") << "calcform"
                                                 << "Label3"
                                                 << "Liberation Serif";
    QTest::newRow("calculation screen, box") << "calcform"
                                             << "Text1(0)"
                                             << "Liberation Sans";
    QTest::newRow("calculation screen, button") << "calcform"
                                                << "Command1"
                                                << "Liberation Sans";
    QTest::newRow("start screen, title") << "splash"
                                         << "Text1"
                                         << "Liberation Serif";
    QTest::newRow("start screen, button") << "splash"
                                          << "Command2"
                                          << "Liberation Sans";
    QTest::newRow("help screen, instructions") << "helpform"
                                               << "Text1"
                                               << "Liberation Serif";
}

void DefaultFaceTest::screensKeepTheirFaces() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QString, family);
    // Called before the window is built and with the monospaced desktop font in force, so the
    // default really changes under the screens.
    UseProportionalDefaultFace();
    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    if (screen == QStringLiteral("calcform"))
        window = std::make_unique<calcform>(FolderAt(dir.path()), [] {});
    else if (screen == QStringLiteral("splash"))
        window = std::make_unique<splash>();
    else
        window = std::make_unique<helpform>();
    // The control's QFont holds the family asked for, which need not be installed; QFontInfo gives
    // the one that is drawn.
    QCOMPARE(QFontInfo(Child<QWidget>(window.get(), control)->font()).family(), family);
}

// A face that is installed is asked for as it is (the design faces on Windows); a missing one
// by its stand-in.
void DefaultFaceTest::designFaceOrItsStandIn_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("askedFor");
    // clang-format off
    QTest::newRow("missing serif face")    << "Times New Roman" << "Liberation Serif";
    QTest::newRow("missing sans face")     << "MS Sans Serif"   << "Liberation Sans";
    QTest::newRow("installed face kept")   << "Liberation Mono" << "Liberation Mono";
    // clang-format on
}

void DefaultFaceTest::designFaceOrItsStandIn() {
    QFETCH(QString, face);
    QFETCH(QString, askedFor);
    // The font must name a single family, with no list of fallbacks behind it, and that family
    // must also be the one shown.
    const QFont font = DesignFont(face, 9.75, FontStyle::Bold);
    // Qt keeps the names of substitutions in lower case; faces match in any case.
    QCOMPARE(font.families().size(), 1);
    QCOMPARE(font.families().front().toLower(), askedFor.toLower());
    QCOMPARE(QFontInfo(font).family(), askedFor);
}

QTEST_MAIN(DefaultFaceTest)
#include "tst_defaultface.moc"
