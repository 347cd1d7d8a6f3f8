/*
 * Drives the calculator's three screens through real button clicks and checks which one is
 * visible, what the folder holds afterwards and whether the program was asked to end. A test puts
 * a ScreenMoves on a temporary folder, usually through startIn, moves from the start screen to the
 * help or calculation screen, then looks at widgets and files. The folder is shared by the tests,
 * so init refills it and cleanup destroys the screens between them. Ending is replaced by a
 * counter, except in the one test that runs a real event loop. Where a message box is expected, a
 * MessageAnswerer has to exist before the step that raises it.
 */
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "screens/screenmoves.h"
#include "screens/splash.h"
#include "tests/support/files.h"
#include "tests/support/lockfiles.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/screentest.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <map>
#include <memory>

using namespace mtbe;
using namespace mtbe::test;

// Qt Test calls init and cleanup around every test function and every data row, and pairs a slot
// with its rows through the _data suffix. A renamed test therefore needs its _data slot renamed
// with it.
class ScreenMovesTest : public QObject {
    Q_OBJECT
    // Fails a test at once, with the text, on a message box it does not answer.
    UnexpectedBoxGuard unexpectedBoxes_;

  private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    // The next test starts in the same folder, where a calculator still alive would turn it into a
    // second start. Qt Test runs this after a failed test too.
    void cleanup() { screens_.reset(); }

    void startShowsOnlyTheStartScreen();
    void secondStartBringsTheFirstForwardTouchingNothing();
    void secondStartToldWhenTheFirstDoesNotAnswer();
    void lockOfAnotherPcIsToldAtStart_data();
    void lockOfAnotherPcIsToldAtStart();
    void goLoadsTheCalculationScreen();
    void startScreenGivesBackItsWindowOnceLeft_data();
    void startScreenGivesBackItsWindowOnceLeft();
    void helpThenContinueLoadsItToo();
    void helpAndBackKeepsEverythingAndLoadsOnce();
    void enterAndEscapeMoveNothing();
    void closeRequestsAreIgnoredOnEveryScreen();
    void screensAndControlsAreQtClassesOfTheirOwn_data();
    void screensAndControlsAreQtClassesOfTheirOwn();

    void damagedFileIsReportedOnceAfterTheScreenShows();
    void exitSavesAndEnds();
    void shippedExitEndsTheEventLoop();
    void failedExitSaveOffersThreeChoices_data();
    void failedExitSaveOffersThreeChoices();

  private:
    // The click is handled before this returns. A box that the handler opens and waits on would
    // block here, so its answerer must be set up first.
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    void startIn(const QString& folder);
    QList<QWidget*> visibleScreens() const;

    // One folder for the whole run; what a test leaves in it reaches the next one unless init
    // removes it.
    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed first and the screens are gone before their folder
    // is deleted.
    std::unique_ptr<ScreenMoves> screens_;
    // Counts calls of the ending callback given to ScreenMoves. Nothing quits, so a test can go on
    // to look at files and screens after an exit.
    int endCalls_ = 0;
};

// Gives each test and row a folder with the worked example's files and no log.dat or lock file
// from earlier. A failure here makes Qt Test skip the test function.
void ScreenMovesTest::init() {
    QVERIFY(dir_.isValid());
    // Hidden files go as well, but subfolders stay: a test that makes one leaves it for the tests
    // and rows after it.
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(file(name)));
    QVERIFY(PutFixture(QStringLiteral("carryover/worked-example"), dir_.path()));
    endCalls_ = 0;
}

// Drops the result of start(). Tests that care whether the start ran or was refused build
// ScreenMoves themselves and compare it.
void ScreenMovesTest::startIn(const QString& folder) {
    screens_ = std::make_unique<ScreenMoves>(FolderAt(folder), [this] { ++endCalls_; });
    screens_->start();
}

// Counts any visible top-level widget, so a leftover message box or helper window would show up as
// an extra entry. Qt promises no order for topLevelWidgets(), which does not matter as long as the
// expected list has a single entry.
QList<QWidget*> ScreenMovesTest::visibleScreens() const {
    QList<QWidget*> visible;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            visible << window;
    return visible;
}

void ScreenMovesTest::startShowsOnlyTheStartScreen() {
    startIn(dir_.path());
    QCOMPARE(visibleScreens(), QList<QWidget*>{screens_->startScreen()});
    QVERIFY(screens_->startScreen()->windowState() & Qt::WindowMaximized);
    // The other two screens are not built until a move first needs them, so null here also shows
    // that nothing has been loaded yet.
    QCOMPARE(screens_->calculationScreen(), nullptr);
    QCOMPARE(screens_->helpScreen(), nullptr);
}

// The desktop launcher starts every calculator in the same folder: a second one would
// overwrite the first one's previous.txt at its exit. It brings the first one's screen to the
// front instead, without a word.
void ScreenMovesTest::secondStartBringsTheFirstForwardTouchingNothing() {
    startIn(dir_.path());
    // Moves the first calculator off its start screen, so that the second start has to find the
    // screen in use and not simply the first one.
    click(Button(screens_->startScreen(), "Command2"));
    calcform* calc = screens_->calculationScreen();
    const QByteArray previous = FileBytes(file(QStringLiteral("previous.txt")));
    // Another window takes the activation and the calculation screen is minimized. Without both,
    // the later checks could pass although nothing was brought forward.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    calc->showMinimized();

    // Both calculators live in this one process, so the lock has to hold between two objects and
    // not just between two processes. They share endCalls_, and the zero below covers both.
    ScreenMoves second(FolderAt(dir_.path()), [this] { ++endCalls_; });
    QCOMPARE(second.start(), ScreenMoves::Start::FirstCameForward);
    QVERIFY(QTest::qWaitForWindowActive(calc));
    QVERIFY(!calc->isMinimized());
    QVERIFY(!second.startScreen()->isVisible());
    QCOMPARE(second.calculationScreen(), nullptr);
    QCOMPARE(FileBytes(file(QStringLiteral("previous.txt"))), previous);
    // An exit writes log.dat, so its absence shows that neither calculator went through its saving
    // exit.
    QVERIFY(!QFile::exists(file(QStringLiteral("log.dat"))));
    QCOMPARE(endCalls_, 0);

    // A start in another folder is a calculator of its own.
    QTemporaryDir other;
    QVERIFY(PutFixture(QStringLiteral("carryover/worked-example"), other.path()));
    ScreenMoves third(FolderAt(other.path()), [this] { ++endCalls_; });
    QCOMPARE(third.start(), ScreenMoves::Start::Running);
    QVERIFY(third.startScreen()->isVisible());
}

// A calculator that holds the folder's lock but does not answer (hung, or one that has no
// window to bring forward) leaves the second start to say so.
void ScreenMovesTest::secondStartToldWhenTheFirstDoesNotAnswer() {
    // Takes the lock directly, with no ScreenMoves behind it, so the folder is held by something
    // that cannot answer.
    FolderLock held(FolderAt(dir_.path()));
    QCOMPARE(held.lock(), FolderLock::Result::Locked);
    const QByteArray previous = FileBytes(file(QStringLiteral("previous.txt")));

    MessageAnswerer answerer(QStringLiteral("OK"));
    ScreenMoves second(FolderAt(dir_.path()), [this] { ++endCalls_; });
    QCOMPARE(second.start(), ScreenMoves::Start::Refused);
    // Compared without waiting: a refused start has shown its message and had it answered by the
    // time start() returns.
    QCOMPARE(answerer.texts.size(), 1);
    const QString text = answerer.texts.front();
    // The holder is this test program itself, so the message must name our own process id.
    QVERIFY2(text.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
             qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(file(QStringLiteral("mtbe-calculator.lock")))),
             qPrintable(text));
    QVERIFY(!second.startScreen()->isVisible());
    QCOMPARE(FileBytes(file(QStringLiteral("previous.txt"))), previous);
    QVERIFY(!QFile::exists(file(QStringLiteral("log.dat"))));
}

// The two ages lie on either side of the five minutes named in the message: 120 seconds is below
// 300, so the start is refused; 600 is above, so the folder is taken over.
void ScreenMovesTest::lockOfAnotherPcIsToldAtStart_data() {
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("told");
    QTest::newRow("renewed two minutes ago")
        << 120 << false
        << "Close the calculator on PC tills-pc, or wait: a lock that PC tills-pc no longer "
           "renews is taken over after five minutes.";
    QTest::newRow("not renewed for ten minutes")
        << 600 << true << "this calculator has taken the folder over.";
}

// The folder on a shared drive, its lock left by a calculator on another PC.
void ScreenMovesTest::lockOfAnotherPcIsToldAtStart() {
    QFETCH(int, ageSeconds);
    QFETCH(bool, starts);
    QFETCH(QString, told);
    const QString lock = file(QStringLiteral("mtbe-calculator.lock"));
    QVERIFY(PutLock(lock, LockOf(4711, "tills-pc"), std::chrono::seconds(ageSeconds)));
    const QByteArray previous = FileBytes(file(QStringLiteral("previous.txt")));

    MessageAnswerer answerer(QStringLiteral("OK"));
    screens_ = std::make_unique<ScreenMoves>(FolderAt(dir_.path()), [this] { ++endCalls_; });
    QCOMPARE(screens_->start(), starts ? ScreenMoves::Start::Running : ScreenMoves::Start::Refused);
    // Waits, because after a takeover the message may come once start() has already returned. A
    // refusal has its text at once and passes on the first try.
    QTRY_COMPARE(answerer.texts.size(), 1);
    const QString text = answerer.texts.front();
    QVERIFY2(text.contains(told), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("PC tills-pc")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(lock)), qPrintable(text));
    QCOMPARE(screens_->startScreen()->isVisible(), starts);
    QCOMPARE(answerer.parentVisible.front(), starts); // over the start screen once it shows
    QCOMPARE(FileBytes(file(QStringLiteral("previous.txt"))), previous);
    // The lock file carries the PC's name on a line of its own. A refused start must leave the
    // other PC's lock in place, so the name is found; after a takeover it must be gone.
    QCOMPARE(FileBytes(lock).contains("\ntills-pc\n"), !starts);
}

void ScreenMovesTest::goLoadsTheCalculationScreen() {
    startIn(dir_.path());
    click(Button(screens_->startScreen(), "Command2"));
    calcform* calc = screens_->calculationScreen();
    QVERIFY(calc);
    QCOMPARE(visibleScreens(), QList<QWidget*>{calc});
    QVERIFY(calc->windowState() & Qt::WindowMaximized);
    // Both values come from the previous.txt that init put in the folder. Indexes count from 0, so
    // this is the third tank's name, followed by the second tank's Text4.
    QCOMPARE(Box(calc, "Text0", 2)->text(), QStringLiteral("Mid-grade"));
    QCOMPARE(Box(calc, "Text4", 1)->text(), QStringLiteral("1"));
}

// No move leads back to the start screen: its window and the image it is drawn into (the
// emblem's megabytes among them) go once it is left, whichever way.
void ScreenMovesTest::startScreenGivesBackItsWindowOnceLeft_data() {
    QTest::addColumn<QString>("button");

    QTest::newRow("Go") << "Command2";
    QTest::newRow("Help") << "Command1";
}

void ScreenMovesTest::startScreenGivesBackItsWindowOnceLeft() {
    QFETCH(QString, button);

    startIn(dir_.path());
    splash* start = screens_->startScreen();
    // The native window must exist before the move; otherwise the null handle after the click
    // would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(start));
    QVERIFY(start->windowHandle());
    Child<QLineEdit>(start, QStringLiteral("Text2"))
        ->setText(QStringLiteral("typed on the start screen"));
    click(Child<QPushButton>(start, button));
    // The splash object itself outlives the move, so the pointer stays valid here and its controls
    // can still be read.
    QCOMPARE(start->windowHandle(), nullptr);
    QVERIFY(!start->testAttribute(Qt::WA_WState_Created));
    // The controls keep their state; only the window system's resources are gone.
    QCOMPARE(Child<QLineEdit>(start, QStringLiteral("Text2"))->text(),
             QStringLiteral("typed on the start screen"));
}

void ScreenMovesTest::helpThenContinueLoadsItToo() {
    startIn(dir_.path());
    click(Button(screens_->startScreen(), "Command1"));
    QCOMPARE(visibleScreens(), QList<QWidget*>{screens_->helpScreen()});
    QVERIFY(screens_->helpScreen()->windowState() & Qt::WindowMaximized);
    QCOMPARE(screens_->calculationScreen(), nullptr);

    click(Button(screens_->helpScreen(), "Command1"));
    calcform* calc = screens_->calculationScreen();
    QVERIFY(calc);
    QCOMPARE(visibleScreens(), QList<QWidget*>{calc});
    // Index i in both lists is one tank: i = 2 expects "Mid-grade" with "1", while i = 3 is the
    // tank without a name and expects "0.0".
    const QStringList names{"Regular 1", "Premium", "Mid-grade", ""};
    const QStringList line5{"0.0", "1", "1", "0.0"};
    for (int i = 0; i < TankCount; ++i) {
        QCOMPARE(Box(calc, "Text0", i)->text(), names[i]);
        QCOMPARE(Box(calc, "Text4", i)->text(), line5[i]);
    }
}

void ScreenMovesTest::helpAndBackKeepsEverythingAndLoadsOnce() {
    startIn(dir_.path());
    click(Button(screens_->startScreen(), "Command2"));
    calcform* calc = screens_->calculationScreen();
    // Fills and calculates the first tank, then types into two other boxes without calculating.
    // The later text exists in the boxes alone, so a return that refilled them from stored data
    // would lose it.
    Box(calc, "Text1", 0)->setText(QStringLiteral("800"));
    Box(calc, "Text2", 0)->setText(QStringLiteral("200"));
    Box(calc, "Text3", 0)->setText(QStringLiteral("0"));
    Box(calc, "Text4", 0)->setText(QStringLiteral("5"));
    click(Button(calc, "Command1"));
    Box(calc, "Text2", 3)->setText(QStringLiteral("not calculated"));
    Box(calc, "Text0", 1)->setText(QStringLiteral("Typed, not calculated"));
    QCOMPARE(ShownBackground(Box(calc, "text7", 0)), QColor(255, 255, 128));

    // Takes the text of every line edit. The list after the return comes from the same widgets in
    // the same order, so the two can be compared entry by entry.
    QList<QString> before;
    for (QLineEdit* box : calc->findChildren<QLineEdit*>())
        before << box->text();

    click(Button(calc, "Command4"));
    helpform* help = screens_->helpScreen();
    QCOMPARE(visibleScreens(), QList<QWidget*>{help});
    QScrollBar* scroll = Child<QPlainTextEdit>(help, QStringLiteral("Text1"))->verticalScrollBar();
    // Needs text longer than its view: with a maximum of 0 the middle would equal the top, and a
    // lost scroll position would go unnoticed.
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const int scrolledTo = scroll->value();

    // A second load would read this file and show its names.
    QVERIFY(QFile::remove(file(QStringLiteral("previous.txt"))));
    QVERIFY(PutFixture(QStringLiteral("two-tanks-previous.txt"), dir_.path()));

    click(Button(help, "Command1"));
    QCOMPARE(screens_->calculationScreen(), calc);
    QCOMPARE(visibleScreens(), QList<QWidget*>{calc});
    QList<QString> after;
    for (QLineEdit* box : calc->findChildren<QLineEdit*>())
        after << box->text();
    QCOMPARE(after, before);
    QCOMPARE(ShownBackground(Box(calc, "text7", 0)), QColor(255, 255, 128));
    // The replacement file leaves the third tank blank, so a second load would have emptied this
    // name in the data as well as in the box.
    QCOMPARE(calc->tanks().tankname[2], std::string("Mid-grade"));

    click(Button(calc, "Command4"));
    QCOMPARE(screens_->helpScreen(), help);
    QCOMPARE(Child<QPlainTextEdit>(help, QStringLiteral("Text1"))->verticalScrollBar()->value(),
             scrolledTo);
}

void ScreenMovesTest::enterAndEscapeMoveNothing() {
    startIn(dir_.path());
    splash* start = screens_->startScreen();
    // A widget gets the keyboard focus only while its window is active, so setFocus() below
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(start));
    // The list type is spelled out because the braces mix different widget pointer types, from
    // which none could be deduced.
    for (QWidget* focus : std::initializer_list<QWidget*>{
             Child<QTextEdit>(start, QStringLiteral("Text1")), Button(start, "Command1"),
             Button(start, "Command2"), Child<QLineEdit>(start, QStringLiteral("Text2"))}) {
        focus->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(focus, key);
    }
    // One check after all twelve key presses is enough: no move leads back to the start screen, so
    // a move made by any of them would still show here.
    QCOMPARE(visibleScreens(), QList<QWidget*>{start});

    click(Button(start, "Command1"));
    helpform* help = screens_->helpScreen();
    QVERIFY(QTest::qWaitForWindowActive(help));
    for (QWidget* focus :
         std::initializer_list<QWidget*>{Button(help, "Command1"), Button(help, "Command3")}) {
        focus->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(focus, key);
    }
    QCOMPARE(visibleScreens(), QList<QWidget*>{help});
}

// Without its own Q_OBJECT a class passes for its base: metaObject() names the base, and
// qobject_cast to the class takes any widget of the base.
void ScreenMovesTest::screensAndControlsAreQtClassesOfTheirOwn_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control"); // empty: the screen itself
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("baseName");
    // clang-format off
    QTest::newRow("start screen")       << "splash"   << ""         << "mtbe::splash"       << "mtbe::ScreenWindow";
    QTest::newRow("emblem")             << "splash"   << "Picture1" << "mtbe::PictureBox"   << "QWidget";
    QTest::newRow("help screen")        << "helpform" << ""         << "mtbe::helpform"     << "mtbe::ScreenWindow";
    QTest::newRow("calculation screen") << "calcform" << ""         << "mtbe::calcform"     << "mtbe::ScreenWindow";
    QTest::newRow("a line's caption")   << "calcform" << "Label1"   << "mtbe::CaptionLabel" << "QLabel";
    // clang-format on
}

void ScreenMovesTest::screensAndControlsAreQtClassesOfTheirOwn() {
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QString, className);
    QFETCH(QString, baseName);
    startIn(dir_.path());
    // Going by way of Help builds all three screens. The direct move with Go would leave
    // helpScreen() null.
    click(Button(screens_->startScreen(), "Command1")); // "Help"
    click(Button(screens_->helpScreen(), "Command1"));  // "Continue"
    const std::map<QString, QWidget*> screens{{"splash", screens_->startScreen()},
                                              {"helpform", screens_->helpScreen()},
                                              {"calcform", screens_->calculationScreen()}};
    QWidget* window = screens.at(screen);
    // Looks the control up as a plain QWidget by its object name, so a wrong class shows in the
    // comparison below and not as a failed lookup.
    const QObject* object = control.isEmpty() ? window : Child<QWidget>(window, control);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    QCOMPARE(QString::fromLatin1(object->metaObject()->superClass()->className()), baseName);
}

void ScreenMovesTest::closeRequestsAreIgnoredOnEveryScreen() {
    startIn(dir_.path());
    // QWidget::close() returns false when the close event was ignored. The visible list then
    // confirms that the screen did not hide either.
    QVERIFY(!screens_->startScreen()->close());
    QCOMPARE(visibleScreens(), QList<QWidget*>{screens_->startScreen()});
    click(Button(screens_->startScreen(), "Command1"));
    QVERIFY(!screens_->helpScreen()->close());
    QCOMPARE(visibleScreens(), QList<QWidget*>{screens_->helpScreen()});
    click(Button(screens_->helpScreen(), "Command1"));
    QVERIFY(!screens_->calculationScreen()->close());
    QCOMPARE(visibleScreens(), QList<QWidget*>{screens_->calculationScreen()});
    QCOMPARE(endCalls_, 0);
}

void ScreenMovesTest::damagedFileIsReportedOnceAfterTheScreenShows() {
    QVERIFY(QFile::remove(file(QStringLiteral("previous.txt"))));
    QVERIFY(PutFixture(QStringLiteral("two-tanks-previous.txt"), dir_.path()));
    startIn(dir_.path());
    MessageAnswerer answerer(QStringLiteral("OK"));
    click(Button(screens_->startScreen(), "Command2"));
    // The message may arrive after the click has returned, so this waits for it to be answered.
    QTRY_COMPARE(answerer.texts.size(), 1);
    QTest::qWait(100); // a second message would show up here
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(answerer.parentVisible, QList<bool>{true});
    const QString text = answerer.texts.front();
    QVERIFY2(text.contains(QDir::toNativeSeparators(file(QStringLiteral("previous.txt")))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Tanks 3 and 4 start blank")), qPrintable(text));
    calcform* calc = screens_->calculationScreen();
    // The two tanks that could be read keep their names, here the second. The third and fourth get
    // the blank start: an empty name and "0.0".
    QCOMPARE(Box(calc, "Text0", 1)->text(), QStringLiteral("Premium"));
    QCOMPARE(Box(calc, "Text0", 2)->text(), QString());
    QCOMPARE(Box(calc, "Text4", 3)->text(), QStringLiteral("0.0"));
}

void ScreenMovesTest::exitSavesAndEnds() {
    startIn(dir_.path());
    click(Button(screens_->startScreen(), "Command2"));
    calcform* calc = screens_->calculationScreen();
    // Keeps the bytes from before the exit, since the save writes to the same file.
    QFile before(file(QStringLiteral("previous.txt")));
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray carryOver = before.readAll();
    before.close();

    click(Button(calc, "Command2"));
    // The save and the ending both happen within the click, so the count and the files can be
    // checked right away.
    QCOMPARE(endCalls_, 1);
    QFile after(file(QStringLiteral("previous.txt")));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), carryOver); // nothing calculated: the same 78 bytes
    // init left no log.dat, so the 208 bytes were all written by this exit, even though nothing
    // was calculated.
    QCOMPARE(QFileInfo(file(QStringLiteral("log.dat"))).size(), 4 * 52);
}

void ScreenMovesTest::shippedExitEndsTheEventLoop() {
    // The program's own ending, not a stand-in: the screens refuse to close, and the
    // event loop must end all the same.
    screens_ = std::make_unique<ScreenMoves>(FolderAt(dir_.path()));
    screens_->start();
    click(Button(screens_->startScreen(), "Command2"));
    // Clicks Exit from inside the event loop. Clicked before exec(), the request to end would be
    // lost, because Qt ignores an exit when no loop is running.
    QTimer::singleShot(0, [this] { click(Button(screens_->calculationScreen(), "Command2")); });
    bool gaveUp = false;
    // Keeps a failing exit from hanging the run: after five seconds it ends the loop with status 1
    // and sets gaveUp, which the test reports as a failure.
    QTimer guard; // ends with the test, so it can never fire into a later one
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    const int status = QCoreApplication::exec();
    QVERIFY(!gaveUp);
    QCOMPARE(status, 0);
    QCOMPARE(QFileInfo(file(QStringLiteral("log.dat"))).size(), 4 * 52);
}

// Saving and ending are separate outcomes: staying does neither, leaving without saving only ends,
// and a successful retry does both.
void ScreenMovesTest::failedExitSaveOffersThreeChoices_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("endCalls");
    QTest::addColumn<bool>("saved");
    QTest::newRow("stay in the program") << "Stay in the Program" << 0 << false;
    QTest::newRow("exit without saving") << "Exit Without Saving" << 1 << false;
    // Has to stay the last row. It creates the folder, which init does not remove, and a later row
    // would then find it at its start and miss the message it waits for.
    QTest::newRow("try again once the folder exists") << "Try Again" << 1 << true;
}

void ScreenMovesTest::failedExitSaveOffersThreeChoices() {
    QFETCH(QString, answer);
    QFETCH(int, endCalls);
    QFETCH(bool, saved);
    // A folder that does not exist yet: told at the start, the load starts blank, the save
    // cannot create files.
    const QString folder = file(QStringLiteral("not-yet"));
    {
        // The inner block ends this answerer before the next one is made, so that it cannot press
        // OK on the box about the failed save.
        MessageAnswerer atStart(QStringLiteral("OK"));
        startIn(folder);
        QTRY_COMPARE(atStart.texts.size(), 1);
        QVERIFY2(atStart.texts.front().contains(QStringLiteral("Connect the drive")),
                 qPrintable(atStart.texts.front()));
    }
    click(Button(screens_->startScreen(), "Command2"));
    calcform* calc = screens_->calculationScreen();
    Box(calc, "Text0", 0)->setText(QStringLiteral("Regular 2"));
    click(Button(calc, "Command1"));

    // The folder must appear between the failed save and the retry, so it is created from the
    // answerer's callback. In the other two rows it stays absent.
    MessageAnswerer answerer(answer, [&] {
        if (answer == QStringLiteral("Try Again"))
            QDir().mkpath(folder);
    });
    click(Button(calc, "Command2"));
    // Holds for the retry too: its second save succeeds and raises no further box.
    QCOMPARE(answerer.texts.size(), 1);
    const QString text = answerer.texts.front();
    QVERIFY2(text.contains(QDir::toNativeSeparators(folder)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Reason: ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("(first: connect the drive")), qPrintable(text));
    QCOMPARE(endCalls_, endCalls);
    QCOMPARE(QFile::exists(folder + QStringLiteral("/previous.txt")), saved);
    // QFileInfo gives size 0 for a file that does not exist, which covers both rows without a
    // save; the retry must leave the full 208 bytes.
    QCOMPARE(QFileInfo(folder + QStringLiteral("/log.dat")).size(), saved ? 4 * 52 : 0);
    if (endCalls == 0)
        QCOMPARE(visibleScreens(), QList<QWidget*>{calc});
}

// Supplies main() with the QApplication that widgets need. The moc file is included below it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ScreenMovesTest)
#include "tst_screenmoves.moc"
