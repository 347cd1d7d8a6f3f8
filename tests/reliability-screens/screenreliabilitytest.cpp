// Bad input and failing saves through the real calculation screen, reached as the operator
// reaches it: every character the files' character set has and a sample of others typed or
// pasted into each kind of box, texts far longer than any box, and the exit save failing at
// each of its file operations.

#include "core/entrycheck.h"
#include "core/windows1252.h"
#include "screens/calcform.h"
#include "screens/filemessages.h"
#include "screens/fontsubstitution.h"
#include "screens/screenmoves.h"
#include "screens/splash.h"
#include "storage/private/faultpoint.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/screentest.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// Drives the calculation screen with simulated keys, clicks and pastes, then compares box texts,
// the tank data and the bytes of previous.txt and log.dat with what is expected. Before each test,
// init lays carry-over and log files in a fresh folder and startIn walks from the start screen to
// the calculation screen. The tests share that folder, the screen pointer and a count of how often
// the program asked to end. Calculate has to be pressed before Exit Program for a typed name to
// reach the saved files. Tests of failing saves arm a numbered file operation, press Exit Program
// and disarm again. A number box answers a rejected text by showing the marker held here.
const QString MarkerText = QString::fromUtf8(Marker.data(), Marker.size());

// Qt's isPrint refuses every category of the Other group, format characters included. A soft
// hyphen (byte 0xAD) is such a character, so it is let in here and typed, while a tab or a NUL
// stays out and is pasted.
bool Typeable(QChar c) {
    return c.isPrint() || c.category() == QChar::Other_Format;
}

// A text of `length` characters repeating `pattern`.
QString Repeated(const QString& pattern, int length) {
    // One copy more than the whole division gives covers the remainder, and left() cuts the
    // surplus. With 14 characters and a length of 10,000, 715 copies make 10,010 characters and
    // the last 10 go. The pattern must not be empty, because its size is the divisor.
    return pattern.repeated(length / pattern.size() + 1).left(length);
}

} // namespace

class ScreenReliabilityTest : public QObject {
    Q_OBJECT
    // Fails a test at once, with the text, on a message box it does not answer.
    UnexpectedBoxGuard unexpectedBoxes_;

  private slots:
    // Runs once, ahead of the first init, so the substitutions are in place before any screen is
    // built.
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup();

    void everySingleByteCharacter_data();
    void everySingleByteCharacter();
    void multiByteCharacters_data();
    void multiByteCharacters();
    void longPasteKeptWhole_data();
    void longPasteKeptWhole();
    void longNameSavedWholeAndCutInLog();
    void nameTooLongForTheFileNotStored();
    void editingNeverLeavesARejectedText_data();
    void editingNeverLeavesARejectedText();
    void handEditedCarryOverSurvivesTwoRuns_data();
    void handEditedCarryOverSurvivesTwoRuns();
    void armedFaultIsToldAndLosesNothing_data();
    void armedFaultIsToldAndLosesNothing();
    void damagedFileThatCannotBeKeptIsReplacedOnlyWhenAgreed();
    void sessionEndSavesAsExitOrLeavesTheFiles_data();
    void sessionEndSavesAsExitOrLeavesTheFiles();

  private:
    QString file(const QString& name) const { return dir_->filePath(name); }
    std::array<QLineEdit*, TankCount> row(int line) const;
    void clearBox(QLineEdit* box);
    // A character as a keyboard or an input method delivers it.
    void typeCharacter(QLineEdit* box, const QString& character);
    void paste(QLineEdit* box, const QString& text);
    void enter(QLineEdit* box, const QString& character);
    void renameFirstTankAndCalculate(const QString& name);
    // Starts the program anew in `folder`: the start screen, then "Go".
    calcform* startIn(const QString& folder, std::unique_ptr<ScreenMoves>& screens);

    // Declared before screens_ and therefore destroyed after it: the folder outlasts the screens
    // that work in it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScreenMoves> screens_;
    // Not owned here. Replacing screens_ makes it stale, so it has to be taken anew from startIn.
    calcform* calc_ = nullptr;
    // Raised by the callback that startIn hands to each ScreenMoves, so runs started within one
    // test add to the same count unless the test sets it back to 0.
    int endCalls_ = 0;
};

// A failed check here returns at once, and Qt Test then skips the test function, so no test goes
// on with a null screen or a missing file.
void ScreenReliabilityTest::init() {
    faults::Disarm();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(PutFixture("carryover/worked-example", dir_->path()));
    QVERIFY(QFile::copy(FixturePath("former-log.bin"), file("log.dat")));
    // QFile::copy takes the source's permissions along. Setting owner read and write explicitly
    // keeps read-only fixtures from giving the program files it may not change.
    QVERIFY(QFile::setPermissions(file("previous.txt"), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(file("log.dat"), QFile::ReadOwner | QFile::WriteOwner));
    endCalls_ = 0;
    calc_ = startIn(dir_->path(), screens_);
    QVERIFY(calc_);
    // A box gets keyboard focus from setFocus only in an active window, so the typing helpers
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(calc_));
}

// Runs after failed tests too. Disarming covers a test that returned between arming and disarming,
// and the screens go before the folder they use.
void ScreenReliabilityTest::cleanup() {
    faults::Disarm();
    screens_.reset();
    dir_.reset();
}

std::array<QLineEdit*, TankCount> ScreenReliabilityTest::row(int line) const {
    const char* rows[] = {"Text0", "Text1", "Text2", "Text3", "Text4"};
    return Row(calc_, rows[line - 1]);
}

void ScreenReliabilityTest::clearBox(QLineEdit* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}

void ScreenReliabilityTest::typeCharacter(QLineEdit* box, const QString& character) {
    box->setFocus();
    // A plain ASCII character has a key code of its own that QTest can look up. Anything else is
    // sent as an unknown key carrying the text, as input methods do, and a surrogate pair travels
    // in one event instead of as two halves.
    if (character.size() == 1 && character.at(0).unicode() < 0x80)
        QTest::keyClick(box, character.at(0).toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, character, Qt::NoModifier);
}

// Inserts at the cursor or over the selection, so whoever wants the text alone in the box calls
// clearBox first. The text stays on the clipboard and is what a later Ctrl+V inserts.
void ScreenReliabilityTest::paste(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Control characters cannot be typed; they reach a box from the clipboard.
void ScreenReliabilityTest::enter(QLineEdit* box, const QString& character) {
    // Only the first UTF-16 unit decides, which is enough for the single characters passed here.
    // An empty text is not allowed.
    if (Typeable(character.at(0)))
        typeCharacter(box, character);
    else
        paste(box, character);
}

void ScreenReliabilityTest::renameFirstTankAndCalculate(const QString& name) {
    clearBox(Box(calc_, "Text0", 0));
    paste(Box(calc_, "Text0", 0), name);
    QTest::mouseClick(Button(calc_, "Command1"), Qt::LeftButton);
}

calcform* ScreenReliabilityTest::startIn(const QString& folder,
                                         std::unique_ptr<ScreenMoves>& screens) {
    screens = std::make_unique<ScreenMoves>(FolderAt(folder), [this] { ++endCalls_; });
    screens->start();
    QTest::mouseClick(Button(screens->startScreen(), "Command2"), Qt::LeftButton); // "Go"
    return screens->calculationScreen();
}

void ScreenReliabilityTest::everySingleByteCharacter_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("numberBoxShows");
    for (int code = 0; code < 256; ++code) {
        // The string is built with an explicit length of 1, so byte 0x00 becomes a text of one NUL
        // character instead of an empty one.
        const QString character =
            QString::fromStdString(FromWindows1252(std::string(1, static_cast<char>(code))));
        // Twelve of the 256 codes pass: ten digits, the full stop and the space. So '7' (0x37) is
        // expected to stay as "7", while '-' (0x2D) has to turn the box into the marker.
        const bool passes = (code >= '0' && code <= '9') || code == '.' || code == ' ';
        // Control characters are kept out of the row name, where a NUL would cut it short and a
        // line break would split the test output.
        const QString how = Typeable(character.at(0)) ? QStringLiteral("typed ") + character
                                                      : QStringLiteral("pasted control");
        QTest::addRow("byte 0x%02X, %s", code, qPrintable(how))
            << code << character << (passes ? character : MarkerText);
    }
}

void ScreenReliabilityTest::everySingleByteCharacter() {
    QFETCH(int, code);
    QFETCH(QString, character);
    QFETCH(QString, numberBoxShows);

    // Spread over all sixteen number boxes and all four name boxes.
    QLineEdit* number = row(2 + code % 16 / TankCount)[code % TankCount];
    clearBox(number);
    enter(number, character);
    QCOMPARE(number->text(), numberBoxShows);

    QLineEdit* name = Box(calc_, "Text0", code % TankCount);
    clearBox(name);
    enter(name, character);
    QCOMPARE(name->text(), character);
}

// Several rows look acceptable to Unicode-aware tests: QChar::isDigit is true for U+FF15 and
// U+0663, and isSpace for U+3000. They guard against an entry check that leans on such functions
// instead of accepting ASCII digits, full stop and space only.
void ScreenReliabilityTest::multiByteCharacters_data() {
    QTest::addColumn<QString>("character");
    QTest::newRow("fullwidth digit five") << QStringLiteral("\uFF15");
    QTest::newRow("arabic-indic digit three") << QStringLiteral("\u0663");
    QTest::newRow("fullwidth full stop") << QStringLiteral("\uFF0E");
    QTest::newRow("ideographic space") << QStringLiteral("\u3000");
    QTest::newRow("zero width space") << QStringLiteral("\u200B");
    QTest::newRow("byte order mark") << QStringLiteral("\uFEFF");
    QTest::newRow("right-to-left mark") << QStringLiteral("\u200F");
    QTest::newRow("greek capital omega") << QStringLiteral("\u03A9");
    QTest::newRow("cjk ideograph") << QStringLiteral("\u4E2D");
    QTest::newRow("hebrew alef") << QStringLiteral("\u05D0");
    QTest::newRow("combining acute accent") << QStringLiteral("\u0301");
    // Two UTF-16 units, which the box has to take or refuse as one character.
    QTest::newRow("emoji outside the basic plane") << QStringLiteral("\U0001F600");
    QTest::newRow("private use") << QStringLiteral("\uE000");
}

void ScreenReliabilityTest::multiByteCharacters() {
    QFETCH(QString, character);
    for (int i = 0; i < TankCount; ++i) {
        for (int line = 2; line <= 5; ++line) {
            QLineEdit* number = row(line)[i];
            clearBox(number);
            QTest::keyClicks(number, QStringLiteral("12"));
            typeCharacter(number, character);
            QCOMPARE(number->text(), MarkerText);
        }
        clearBox(Box(calc_, "Text0", i));
        QTest::keyClicks(Box(calc_, "Text0", i), QStringLiteral("Tank "));
        typeCharacter(Box(calc_, "Text0", i), character);
        QCOMPARE(Box(calc_, "Text0", i)->text(), QStringLiteral("Tank ") + character);
    }
    // Every column holds the marker now, so Calculate only takes the names, as the files will
    // hold them: a character that Windows-1252 lacks becomes "?", on Line 1 too.
    QTest::mouseClick(Button(calc_, "Command1"), Qt::LeftButton);
    const QString held = QString::fromStdString(
        FromWindows1252(ToWindows1252((QStringLiteral("Tank ") + character).toStdString())));
    for (int i = 0; i < TankCount; ++i) {
        QCOMPARE(QString::fromStdString(calc_->tanks().tankname[i]), held);
        QCOMPARE(Box(calc_, "Text0", i)->text(), held);
    }
}

void ScreenReliabilityTest::longPasteKeptWhole_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownAfterCalculate");
    const QString name = Repeated(QStringLiteral("Tank, \u00e9t\u00e9 \u20ac \"7\" "), 100000);
    const QString digits = Repeated(QStringLiteral("1234567890"), 100000);
    const QString number = QStringLiteral("0.") + digits.left(99998);
    const QString digitsThenLetter = digits.left(99999) + QLatin1Char('x');
    const QString shownName = name.left(4000) + QChar(0x2026);
    // clang-format off
    // Shown cut short; the tank set gets the whole name.
    QTest::newRow("name box")                                   << 1 << name             << shownName  << shownName;
    QTest::newRow("number box, digits beyond the single range") << 2 << digits           << digits     << MarkerText;
    QTest::newRow("number box, a fraction of 99,998 digits")    << 5 << number           << number     << number;
    QTest::newRow("number box, a letter at the end")            << 3 << digitsThenLetter << MarkerText << MarkerText;
    // clang-format on
}

void ScreenReliabilityTest::longPasteKeptWhole() {
    QFETCH(int, line);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, shownAfterCalculate);
    QLineEdit* box = row(line)[1];
    clearBox(box);
    paste(box, pasted);
    QCOMPARE(box->text().size(), shown.size());
    QCOMPARE(box->text(), shown);
    QTest::mouseClick(Button(calc_, "Command1"), Qt::LeftButton);
    QCOMPARE(box->text(), shownAfterCalculate);
    if (line == 1)
        QCOMPARE(QString::fromStdString(calc_->tanks().tankname[1]), pasted);
}

void ScreenReliabilityTest::longNameSavedWholeAndCutInLog() {
    // Characters that Windows-1252 and Latin-1 both hold, so the bytes on file are plain to see.
    const QString name = Repeated(QStringLiteral("R\u00e9gulier \u00f1 5, "), 10000);
    renameFirstTankAndCalculate(name);
    QTest::mouseClick(Button(calc_, "Command2"), Qt::LeftButton); // "Exit Program"
    QCOMPARE(endCalls_, 1);

    QByteArray expected = Fixture(QStringLiteral("carryover/worked-example"));
    expected.replace(QByteArray("Regular 1"), name.toLatin1());
    QCOMPARE(FileBytes(file("previous.txt")), expected);

    const QByteArray former = Fixture(QStringLiteral("former-log.bin"));
    const QByteArray log = FileBytes(file("log.dat"));
    QCOMPARE(log.size(), former.size() + 4 * 52);
    QCOMPARE(log.mid(former.size() + 8, 20), name.toLatin1().left(20));
}

// A name longer than previous.txt can carry is not stored at "Calculate": told, the tank keeps
// the name it had, and what "Exit Program" saves is what the next start reads.
void ScreenReliabilityTest::nameTooLongForTheFileNotStored() {
    QLineEdit* box = Box(calc_, "Text0", 1);
    clearBox(box);
    paste(box, QString(MaxTankNameLength + 1, u'N'));
    {
        MessageAnswerer answerer(QStringLiteral("OK"));
        QTest::mouseClick(Button(calc_, "Command1"), Qt::LeftButton); // "Calculate"
        QCOMPARE(answerer.texts, QStringList{NameTooLongText({1})});
    }
    QTest::mouseClick(Button(calc_, "Command2"), Qt::LeftButton); // "Exit Program"
    QCOMPARE(endCalls_, 1);
    QCOMPARE(FileBytes(file("previous.txt")), Fixture(QStringLiteral("carryover/worked-example")));
}

namespace {

// Bit values, so that a row can combine kinds with | and an edit is picked with &.
enum EditKinds { Typing = 1, Moving = 2, Clipboard = 4, UndoRedo = 8 };

} // namespace

void ScreenReliabilityTest::editingNeverLeavesARejectedText_data() {
    QTest::addColumn<int>("kinds");
    // The column is an int and Qt Test checks the type of what is streamed in, so the lone
    // enumerator needs the cast. The combined rows are int already through |.
    QTest::newRow("typing and deleting") << int(Typing);
    QTest::newRow("typing with cursor moves and selections") << (Typing | Moving);
    QTest::newRow("cut, copy and paste") << (Typing | Moving | Clipboard);
    QTest::newRow("undo and redo after the marker") << (Typing | UndoRedo);
    QTest::newRow("every kind of edit") << (Typing | Moving | Clipboard | UndoRedo);
}

// Long runs of an operator's edits in every box, chosen by a fixed seed: after each one, a
// number box holds a text that passes the entry check, or the marker.
void ScreenReliabilityTest::editingNeverLeavesARejectedText() {
    QFETCH(int, kinds);
    // Mostly characters that pass, so that the boxes do not sit on the marker for long.
    const QStringList passing{"0", "1", "5", "9", ".", " "};
    const QStringList rejected{"a", "-", "e", ",", "\u00e9", "\u20ac", "\u4E2D", "\uFF15"};
    auto character = [&](std::mt19937& random) {
        const QStringList& pool = random() % 8 == 0 ? rejected : passing;
        return pool[int(random() % pool.size())];
    };
    struct Edit {
        int kind;
        const char* name;
        std::function<void(QLineEdit*, std::mt19937&)> apply;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return
            [k, modifiers](QLineEdit* box, std::mt19937&) { QTest::keyClick(box, k, modifiers); };
    };
    const std::vector<Edit> edits{
        {Typing, "type",
         [&](QLineEdit* box, std::mt19937& random) { typeCharacter(box, character(random)); }},
        {Typing, "backspace", key(Qt::Key_Backspace)},
        {Typing, "delete", key(Qt::Key_Delete)},
        {Typing, "select all", key(Qt::Key_A, Qt::ControlModifier)},
        {Moving, "home", key(Qt::Key_Home)},
        {Moving, "left", key(Qt::Key_Left)},
        {Moving, "shift left", key(Qt::Key_Left, Qt::ShiftModifier)},
        {Moving, "shift end", key(Qt::Key_End, Qt::ShiftModifier)},
        {Moving, "double click",
         [](QLineEdit* box, std::mt19937&) { QTest::mouseDClick(box, Qt::LeftButton); }},
        {Clipboard, "cut", key(Qt::Key_X, Qt::ControlModifier)},
        {Clipboard, "copy", key(Qt::Key_C, Qt::ControlModifier)},
        {Clipboard, "paste", key(Qt::Key_V, Qt::ControlModifier)},
        {Clipboard, "paste other text",
         [&](QLineEdit* box, std::mt19937& random) {
             QString text;
             for (int n = int(random() % 5); n > 0; --n)
                 text += character(random);
             paste(box, text);
         }},
        {UndoRedo, "undo", key(Qt::Key_Z, Qt::ControlModifier)},
        {UndoRedo, "redo", key(Qt::Key_Y, Qt::ControlModifier)},
        {UndoRedo, "redo by shift", key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)},
    };
    std::vector<const Edit*> allowed;
    for (const Edit& edit : edits)
        if (edit.kind & kinds)
            allowed.push_back(&edit);

    std::mt19937 random(20261218u + static_cast<unsigned>(kinds));
    QStringList done;
    for (int step = 0; step < 1500; ++step) {
        const int line = 1 + int(random() % 5);
        QLineEdit* box = row(line)[random() % TankCount];
        const Edit& edit = *allowed[random() % allowed.size()];
        box->setFocus();
        // Seeing the marker, an operator mostly selects the whole text before going on.
        if (box->text() == MarkerText && random() % 4 != 0) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            done << QStringLiteral("select all on Line %1").arg(line);
        }
        edit.apply(box, random);
        done << QStringLiteral("%1 on Line %2").arg(QLatin1String(edit.name)).arg(line);
        if (line > 1)
            QVERIFY2(box->text() == MarkerText || !ChangeRuleRejects(box->text().toStdString()),
                     qPrintable(QStringLiteral("\"%1\" left after: %2")
                                    .arg(box->text(), done.mid(done.size() - 8).join(", "))));
    }

    QTest::mouseClick(Button(calc_, "Command1"), Qt::LeftButton);
    for (int i = 0; i < TankCount; ++i) {
        for (float number : {calc_->tanks().refills[i], calc_->tanks().gallonsdelivered[i],
                             calc_->tanks().gallonsremaining[i], calc_->tanks().beforepct[i],
                             calc_->tanks().afterpct[i], calc_->tanks().deliveredpct[i]})
            QVERIFY(std::isfinite(number));
        for (QLineEdit* result : {Box(calc_, "Text5", i), Box(calc_, "Text6", i)})
            QVERIFY2(!result->text().contains(QLatin1String("inf"), Qt::CaseInsensitive) &&
                         !result->text().contains(QLatin1String("nan"), Qt::CaseInsensitive),
                     qPrintable(result->text()));
    }
}

void ScreenReliabilityTest::handEditedCarryOverSurvivesTwoRuns_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("damaged"); // some tank cannot be read and starts blank
    // The names of the fixtures expected to bring a message and a kept copy. Any other file in the
    // folder is expected to load silently.
    const QStringList damaged{
        "binary-garbage",     "empty",       "huge-percentage", "huge-refills",
        "refills-not-number", "three-lines", "truncated-line"};
    // Rows come from the folder's listing, so a new fixture is tested without a change here,
    // unless it is a damaged one: then its name has to join the list above.
    const QDir folder(FixturePath(QStringLiteral("carryover")));
    for (const QString& name : folder.entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << folder.filePath(name) << damaged.contains(name);
}

// Whatever the file holds, the first run starts with texts that pass the entry check and says
// so once if tanks start blank; its exit keeps the damaged file beside, and the next run
// loads the saved tanks without a word.
void ScreenReliabilityTest::handEditedCarryOverSurvivesTwoRuns() {
    QFETCH(QString, fixture);
    QFETCH(bool, damaged);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString previous = folder.filePath(QStringLiteral("previous.txt"));
    QVERIFY(QFile::copy(fixture, previous));
    QVERIFY(QFile::setPermissions(previous, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray handEdited = FileBytes(previous);

    QStringList names;
    {
        MessageAnswerer answerer(QStringLiteral("OK"));
        std::unique_ptr<ScreenMoves> first;
        calcform* calc = startIn(folder.path(), first);
        QTest::qWait(50); // the load's message comes once the screen shows
        QCOMPARE(answerer.texts.size(), damaged ? 1 : 0);
        for (int i = 0; i < TankCount; ++i) {
            QVERIFY2(!ChangeRuleRejects(Box(calc, "Text4", i)->text().toStdString()),
                     qPrintable(Box(calc, "Text4", i)->text()));
            names << Box(calc, "Text0", i)->text();
        }
        QTest::mouseClick(Button(calc, "Command1"), Qt::LeftButton);
        QTest::mouseClick(Button(calc, "Command2"), Qt::LeftButton); // "Exit Program"
        QCOMPARE(endCalls_, 1);
    }
    const QString damagedCopy = folder.filePath(QStringLiteral("previous.txt.damaged"));
    QCOMPARE(QFile::exists(damagedCopy), damaged);
    if (damaged)
        QCOMPARE(FileBytes(damagedCopy), handEdited);

    MessageAnswerer answerer(QStringLiteral("OK"));
    std::unique_ptr<ScreenMoves> second;
    calcform* calc = startIn(folder.path(), second);
    QTest::qWait(50);
    QCOMPARE(answerer.texts, QStringList());
    for (int i = 0; i < TankCount; ++i)
        QCOMPARE(Box(calc, "Text0", i)->text(),
                 QString(names[i]).replace(QLatin1Char('"'), QLatin1Char('\'')));
}

void ScreenReliabilityTest::armedFaultIsToldAndLosesNothing_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("answer");
    const QString stay = QStringLiteral("Stay in the Program");
    QTest::newRow("disk full, stay") << ENOSPC << stay;
    QTest::newRow("input/output error, stay") << EIO << stay;
    QTest::newRow("permission denied, stay") << EACCES << stay;
    // This row takes the other branch of the test: after the message, the same click on Exit
    // Program must still end in a complete save.
    QTest::newRow("disk full, try again") << ENOSPC << QStringLiteral("Try Again");
}

void ScreenReliabilityTest::armedFaultIsToldAndLosesNothing() {
    QFETCH(int, error);
    QFETCH(QString, answer);
    const bool stays = answer == QLatin1String("Stay in the Program");
    renameFirstTankAndCalculate(QStringLiteral("Unleaded 4"));
    const QByteArray formerPrevious = FileBytes(file("previous.txt"));
    const QByteArray formerLog = FileBytes(file("log.dat"));
    QByteArray newPrevious = formerPrevious;
    newPrevious.replace(QByteArray("Regular 1"), QByteArray("Unleaded 4"));
    const QString reason = QStringLiteral("Reason: ") + qt_error_string(error);

    // A save that ran to its end: the program ended once, the files hold the new tanks and
    // four records more, never more; then the former files go back and the program starts
    // again for the next point (an ended program saves nothing more).
    auto checkSavedAndStartAgain = [&](const QByteArray& where) {
        QVERIFY2(endCalls_ == 1, (where + ": the program did not end once").constData());
        QVERIFY2(FileBytes(file("previous.txt")) == newPrevious,
                 (where + ": previous.txt does not hold the new tanks").constData());
        const QByteArray log = FileBytes(file("log.dat"));
        QVERIFY2(log.size() == formerLog.size() + 4 * 52 && log.startsWith(formerLog),
                 (where + ": log.dat is not the former records and four new ones").constData());
        endCalls_ = 0;
        QVERIFY(WriteFile(file("previous.txt"), formerPrevious));
        QVERIFY(WriteFile(file("log.dat"), formerLog));
        screens_.reset();
        calc_ = startIn(dir_->path(), screens_);
        renameFirstTankAndCalculate(QStringLiteral("Unleaded 4"));
    };

    int told = 0;
    int ignored = 0;
    for (int point = 1;; ++point) {
        QVERIFY2(point <= 500, "the save never ran to its end");
        const QByteArray where = "fault at file operation " + QByteArray::number(point);
        faults::Arm(point, error);
        MessageAnswerer answerer(answer);
        QTest::mouseClick(Button(calc_, "Command2"), Qt::LeftButton); // "Exit Program"
        const bool fired = faults::Count() >= point;
        faults::Disarm();

        if (!answerer.texts.isEmpty()) {
            ++told;
            QVERIFY2(answerer.texts.size() == 1, where.constData());
            const QString& text = answerer.texts.front();
            QVERIFY2(text.contains(QDir::toNativeSeparators(dir_->path())) && text.contains(reason),
                     qPrintable(where + ": the message does not name the file and the reason:\n" +
                                text.toUtf8()));
            if (stays) {
                QVERIFY2(endCalls_ == 0 && calc_->isVisible(),
                         (where + ": the program did not stay open").constData());
                QVERIFY2(FileBytes(file("previous.txt")) == formerPrevious,
                         (where + ": previous.txt changed").constData());
                QVERIFY2(FileBytes(file("log.dat")) == formerLog,
                         (where + ": log.dat is not as it was").constData());
            } else {
                // The fault came once; the second try runs through.
                checkSavedAndStartAgain(where + ", tried again");
            }
            if (QTest::currentTestFailed())
                return;
            continue;
        }
        // No message: the save went on to its end, past a fault at a step it can do without
        // (such as syncing the folder once both files are whole).
        checkSavedAndStartAgain(where);
        if (QTest::currentTestFailed() || !fired)
            break;
        ++ignored;
    }
    QVERIFY2(told > 0, "no fault reached the operator");
    qInfo("%s: told at %d file operations, went on past %d", QTest::currentDataTag(), told,
          ignored);
}

// A damaged previous.txt that can be neither copied nor renamed (here: beyond the read bound,
// so it is to be renamed, and the rename fails): the save stops and asks; only "Save Without
// Keeping It" replaces the file, and the log records of the run are saved with it.
void ScreenReliabilityTest::damagedFileThatCannotBeKeptIsReplacedOnlyWhenAgreed() {
    screens_.reset();
    const QByteArray huge(CarryOverReadBound + 1, 'x');
    QVERIFY(WriteFile(file("previous.txt"), huge));
    const QByteArray formerLog = FileBytes(file("log.dat"));
    {
        MessageAnswerer loadAnswer(QStringLiteral("OK"));
        calc_ = startIn(dir_->path(), screens_);
        QTRY_COMPARE(loadAnswer.texts.size(), 1);
        QVERIFY2(loadAnswer.texts.front().contains("under the name previous.txt.damaged"),
                 qPrintable(loadAnswer.texts.front()));
    }

    const QString cannotKeep = QStringLiteral("so it cannot be kept before it is replaced");
    int renameStep = 0;
    for (int point = 1; point <= 50 && !renameStep; ++point) {
        faults::Arm(point, EACCES);
        MessageAnswerer answerer(QStringLiteral("Stay in the Program"));
        QTest::mouseClick(Button(calc_, "Command2"), Qt::LeftButton);
        faults::Disarm();
        QCOMPARE(endCalls_, 0);
        QCOMPARE(answerer.texts.size(), 1);
        if (answerer.texts.front().contains(cannotKeep)) {
            renameStep = point;
            QVERIFY2(answerer.texts.front().contains("Save Without Keeping It:"),
                     qPrintable(answerer.texts.front()));
        }
        QCOMPARE(FileBytes(file("previous.txt")), huge);
        QCOMPARE(FileBytes(file("log.dat")), formerLog);
    }
    QVERIFY2(renameStep > 0, "no fault made the kept copy impossible");

    faults::Arm(renameStep, EACCES);
    MessageAnswerer answerer(QStringLiteral("Save Without Keeping It"));
    QTest::mouseClick(Button(calc_, "Command2"), Qt::LeftButton);
    faults::Disarm();
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(endCalls_, 1);
    QCOMPARE(FileBytes(file("previous.txt")).count("\r\n"), 4);
    QVERIFY(!QFile::exists(file("previous.txt.damaged")));
    QCOMPARE(FileBytes(file("log.dat")).size(), formerLog.size() + 4 * 52);
}

// Supplies a main function that creates the application object before the tests; widgets and the
// clipboard cannot work without one.
QTEST_MAIN(ScreenReliabilityTest)
#include "screenreliabilitytest.moc"

namespace {

// Who the session's end lets the program ask after a failed save.
enum class Asking { Nobody, SessionRefuses, Operator };

} // namespace

void ScreenReliabilityTest::sessionEndSavesAsExitOrLeavesTheFiles_data() {
    QTest::addColumn<int>("failures"); // file operations failing with ENOSPC from the first
    QTest::addColumn<int>("asking");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("heldBack"); // the session's end was held back to ask
    const QString none;
    const int nobody = int(Asking::Nobody);
    const int refuses = int(Asking::SessionRefuses);
    const int operatorThere = int(Asking::Operator);
    // clang-format off
    QTest::newRow("saved, a signal")                        << 0    << nobody        << none << true  << true  << false;
    QTest::newRow("saved, the operator could be asked")     << 0    << operatorThere << none << true  << true  << false;
    QTest::newRow("disk full, a signal")                    << 1000 << nobody        << none << false << false << false;
    QTest::newRow("disk full, the session allows no question") << 1000 << refuses    << none << false << false << false;
    QTest::newRow("disk full, the operator stays")          << 1000 << operatorThere << "Stay in the Program" << false << false << true;
    QTest::newRow("disk full, exit without saving")         << 1000 << operatorThere << "Exit Without Saving" << false << true  << true;
    QTest::newRow("disk full once, the operator tries again") << 1  << operatorThere << "Try Again"           << true  << true  << true;
    // clang-format on
}

// The session ends after "Calculate": the save is the one "Exit Program" makes; a failed one
// leaves both files as they were and asks only where the session lets the operator be asked.
// Once ended, neither another session end nor "Exit Program" saves a second time.
void ScreenReliabilityTest::sessionEndSavesAsExitOrLeavesTheFiles() {
    QFETCH(int, failures);
    QFETCH(int, asking);
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    QFETCH(bool, ended);
    QFETCH(bool, heldBack);
    renameFirstTankAndCalculate(QStringLiteral("Unleaded 4"));
    const QByteArray formerPrevious = FileBytes(file("previous.txt"));
    const QByteArray formerLog = FileBytes(file("log.dat"));
    QByteArray newPrevious = formerPrevious;
    newPrevious.replace(QByteArray("Regular 1"), QByteArray("Unleaded 4"));

    int askedFor = 0;
    std::function<bool()> mayAsk;
    if (asking != int(Asking::Nobody))
        mayAsk = [&] {
            ++askedFor;
            return asking == int(Asking::Operator);
        };
    std::optional<SaveFailure> failure;
    {
        std::unique_ptr<MessageAnswerer> answerer;
        if (!answer.isEmpty())
            answerer = std::make_unique<MessageAnswerer>(answer);
        if (failures > 0)
            faults::Arm(1, ENOSPC, failures);
        failure = screens_->endSession(mayAsk);
        faults::Disarm();
        if (answerer)
            QCOMPARE(answerer->texts.size(), 1);
    }
    QCOMPARE(askedFor > 0, heldBack || (asking == int(Asking::SessionRefuses) && failures > 0));
    QCOMPARE(failure.has_value(), !saved && !ended && !heldBack);
    if (failure)
        QCOMPARE(failure->reason, qt_error_string(ENOSPC));
    QCOMPARE(endCalls_, ended ? 1 : 0);
    QCOMPARE(FileBytes(file("previous.txt")), saved ? newPrevious : formerPrevious);
    QCOMPARE(FileBytes(file("log.dat")).size(), formerLog.size() + (saved ? 4 * 52 : 0));
    QVERIFY(FileBytes(file("log.dat")).startsWith(formerLog));

    if (!ended)
        return;
    const QByteArray endedLog = FileBytes(file("log.dat"));
    QCOMPARE(screens_->endSession(mayAsk), std::nullopt);
    QTest::mouseClick(Button(calc_, "Command2"), Qt::LeftButton); // "Exit Program"
    QCOMPARE(endCalls_, 1);
    QCOMPARE(FileBytes(file("log.dat")), endedLog);
}
