/*
 * Checks what a screen reader would be told: the spoken names of the calculation screen's boxes
 * and buttons, and that controls on three screens carry both a name and a description. One form,
 * loaded from the worked example, serves the whole run, so the tests share its state. The test
 * that presses Calculate has to stay last, because an earlier one expects a label box without a
 * result.
 */
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "screens/splash.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/screentest.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// A widget without an accessible interface gives an empty string, so the caller's check fails
// instead of a null pointer being followed.
QString Spoken(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(which) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
    // Fails a test at once, with the text, on a message box it does not answer.
    UnexpectedBoxGuard unexpectedBoxes_;

  private slots:
    void initTestCase();
    void calculationScreenNames_data();
    void calculationScreenNames();
    void everyControlIsDescribed();
    void labelRowNameFollowsItsResult();

  private:
    // Declared before the form, so it is destroyed after it and the folder outlives the form.
    QTemporaryDir dir_;
    std::unique_ptr<calcform> form_;
};

void AccessibilityTest::initTestCase() {
    InstallFontSubstitutions();
    QVERIFY(PutFixture(QStringLiteral("carryover/worked-example"), dir_.path()));
    form_ = std::make_unique<calcform>(FolderAt(dir_.path()), [] {});
    form_->Load();
    form_->showScreen();
}

// Indexes in control names count from 0 and spoken tank numbers from 1, so Text2(1) is spoken as
// Tank 2.
void AccessibilityTest::calculationScreenNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("first name box")                 << "Text0(0)" << "Tank 1, Line 1: Tank ID or Name";
    QTest::newRow("delivery box of index 1")        << "Text2(1)" << "Tank 2, Line 3: Gallons of gasoline delivered";
    QTest::newRow("remaining box of the last tank") << "Text1(3)" << "Tank 4, Line 2: Gallons of gasoline remaining in tank before delivery";
    QTest::newRow("Line 5 box")                     << "Text4(2)" << "Tank 3, Line 5: Volume % of MTBE in storage tank before delivery";
    QTest::newRow("after-delivery row")             << "Text5(0)" << "Tank 1, Volume % of MTBE in storage tank after delivery";
    QTest::newRow("refills row")                    << "Text6(1)" << "Tank 2, Estimated additional refills needed to remove label";
    QTest::newRow("label row before any result")    << "text7(1)" << "Tank 2, MTBE label required";
    QTest::newRow("Calculate")                      << "Command1" << "Calculate";
    QTest::newRow("Exit Program")                   << "Command2" << "Exit Program";
    // clang-format on
}

void AccessibilityTest::calculationScreenNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QCOMPARE(Spoken(Child<QWidget>(form_.get(), control), QAccessible::Name), name);
}

void AccessibilityTest::everyControlIsDescribed() {
    splash start;
    helpform help;
    int described = 0;
    for (QWidget* screen : std::initializer_list<QWidget*>{form_.get(), &start, &help}) {
        for (QWidget* control : screen->findChildren<QWidget*>()) {
            const bool speaks = qobject_cast<QLineEdit*>(control) ||
                                qobject_cast<QAbstractButton*>(control) ||
                                control->focusPolicy() != Qt::NoFocus;
            // The start and help screens are not shown here, so isVisible() would be false for
            // their children; isVisibleTo asks whether a control would show along with its screen.
            // Widgets nested inside a control are passed over.
            if (!speaks || !control->isVisibleTo(screen) || control->parentWidget() != screen)
                continue;
            const QString where = screen->objectName() + QLatin1Char('.') + control->objectName();
            QVERIFY2(!Spoken(control, QAccessible::Name).isEmpty(), qPrintable(where));
            QVERIFY2(!Spoken(control, QAccessible::Description).isEmpty(), qPrintable(where));
            ++described;
        }
    }
    // 32 boxes and 4 buttons on the calculation screen, 5 controls at the start, 3 in help.
    QCOMPARE(described, 44);
}

// Tank 2 mixes 800 gallons at 5 % with 200 at 0 %, giving 4 %, so a label is required. Tank 3
// mixes 100 at 5 % with 900 at 0 %, giving 0.5 %, too little for a label. Tank 1 has no delivery
// typed, so its name stays without a result.
void AccessibilityTest::labelRowNameFollowsItsResult() {
    Box(form_.get(), "Text1", 1)->setText(QStringLiteral("800"));
    Box(form_.get(), "Text2", 1)->setText(QStringLiteral("200"));
    Box(form_.get(), "Text3", 1)->setText(QStringLiteral("0"));
    Box(form_.get(), "Text4", 1)->setText(QStringLiteral("5"));
    Box(form_.get(), "Text1", 2)->setText(QStringLiteral("100"));
    Box(form_.get(), "Text2", 2)->setText(QStringLiteral("900"));
    Box(form_.get(), "Text3", 2)->setText(QStringLiteral("0"));
    Box(form_.get(), "Text4", 2)->setText(QStringLiteral("5"));
    QTest::mouseClick(Button(form_.get(), "Command1"), Qt::LeftButton);
    QCOMPARE(Spoken(Box(form_.get(), "text7", 1), QAccessible::Name),
             QStringLiteral("Tank 2, MTBE label required: YES"));
    QCOMPARE(Spoken(Box(form_.get(), "text7", 2), QAccessible::Name),
             QStringLiteral("Tank 3, MTBE label required: NO"));
    QCOMPARE(Spoken(Box(form_.get(), "text7", 0), QAccessible::Name),
             QStringLiteral("Tank 1, MTBE label required"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
