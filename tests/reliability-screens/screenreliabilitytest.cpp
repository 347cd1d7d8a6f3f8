// Bad input and failing saves through the real calculation screen, reached as the operator
// reaches it: every character the files' character set has and a sample of others typed or
// pasted into each kind of box, texts far longer than any box, and the exit save failing at
// each of its file operations.

#include "calcform.h"
#include "entrycheck.h"
#include "faultpoint.h"
#include "fontsubstitution.h"
#include "screenmoves.h"
#include "screentestsupport.h"
#include "splash.h"
#include "windows1252.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace mtbe;

namespace {

const QString MarkerText = QString::fromUtf8(Marker.data(), Marker.size());

QByteArray Fixture(const QString& name) {
    QFile file(QStringLiteral(MTBE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool Typeable(QChar c) {
    return c.isPrint() || c.category() == QChar::Other_Format;
}

// A text of `length` characters repeating `pattern`.
QString Repeated(const QString& pattern, int length) {
    return pattern.repeated(length / pattern.size() + 1).left(length);
}

} // namespace

class ScreenReliabilityTest : public QObject {
    Q_OBJECT

  private slots:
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
    void armedFaultIsToldAndLosesNothing_data();
    void armedFaultIsToldAndLosesNothing();

  private:
    QString file(const QString& name) const { return dir_->filePath(name); }
    std::array<QLineEdit*, TankCount>& row(int line) const;
    void clearBox(QLineEdit* box);
    // A character as a keyboard or an input method delivers it.
    void typeCharacter(QLineEdit* box, const QString& character);
    void paste(QLineEdit* box, const QString& text);
    void enter(QLineEdit* box, const QString& character);
    void renameFirstTankAndCalculate(const QString& name);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScreenMoves> screens_;
    calcform* calc_ = nullptr;
    int endCalls_ = 0;
};

void ScreenReliabilityTest::init() {
    faults::Disarm();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QFile::copy(QStringLiteral(MTBE_FIXTURES "/previous.txt"), file("previous.txt")));
    QVERIFY(QFile::copy(QStringLiteral(MTBE_FIXTURES "/log.dat"), file("log.dat")));
    QVERIFY(QFile::setPermissions(file("previous.txt"), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(file("log.dat"), QFile::ReadOwner | QFile::WriteOwner));
    endCalls_ = 0;
    screens_ =
        std::make_unique<ScreenMoves>(screentest::FolderAt(dir_->path()), [this] { ++endCalls_; });
    screens_->start();
    QTest::mouseClick(screens_->startScreen()->Command2, Qt::LeftButton); // "Go"
    calc_ = screens_->calculationScreen();
    QVERIFY(calc_);
    QVERIFY(QTest::qWaitForWindowActive(calc_));
}

void ScreenReliabilityTest::cleanup() {
    faults::Disarm();
    screens_.reset();
    dir_.reset();
}

std::array<QLineEdit*, TankCount>& ScreenReliabilityTest::row(int line) const {
    std::array<QLineEdit*, TankCount>* rows[] = {&calc_->Text0, &calc_->Text1, &calc_->Text2,
                                                 &calc_->Text3, &calc_->Text4};
    return *rows[line - 1];
}

void ScreenReliabilityTest::clearBox(QLineEdit* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}

void ScreenReliabilityTest::typeCharacter(QLineEdit* box, const QString& character) {
    box->setFocus();
    if (character.size() == 1 && character.at(0).unicode() < 0x80)
        QTest::keyClick(box, character.at(0).toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, character, Qt::NoModifier);
}

void ScreenReliabilityTest::paste(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Control characters cannot be typed; they reach a box from the clipboard.
void ScreenReliabilityTest::enter(QLineEdit* box, const QString& character) {
    if (Typeable(character.at(0)))
        typeCharacter(box, character);
    else
        paste(box, character);
}

void ScreenReliabilityTest::renameFirstTankAndCalculate(const QString& name) {
    clearBox(calc_->Text0[0]);
    paste(calc_->Text0[0], name);
    QTest::mouseClick(calc_->Command1, Qt::LeftButton);
}

void ScreenReliabilityTest::everySingleByteCharacter_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("numberBoxShows");
    for (int code = 0; code < 256; ++code) {
        const QString character =
            QString::fromStdString(FromWindows1252(std::string(1, static_cast<char>(code))));
        const bool passes = (code >= '0' && code <= '9') || code == '.' || code == ' ';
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

    QLineEdit* name = calc_->Text0[code % TankCount];
    clearBox(name);
    enter(name, character);
    QCOMPARE(name->text(), character);
}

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
        clearBox(calc_->Text0[i]);
        QTest::keyClicks(calc_->Text0[i], QStringLiteral("Tank "));
        typeCharacter(calc_->Text0[i], character);
        QCOMPARE(calc_->Text0[i]->text(), QStringLiteral("Tank ") + character);
    }
    // Every column holds the marker now, so Calculate only takes the names.
    QTest::mouseClick(calc_->Command1, Qt::LeftButton);
    for (int i = 0; i < TankCount; ++i)
        QCOMPARE(QString::fromStdString(calc_->tanks().tankname[i]),
                 QStringLiteral("Tank ") + character);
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
    QTest::newRow("name box") << 1 << name << name << name;
    QTest::newRow("number box, digits beyond the single range")
        << 2 << digits << digits << MarkerText;
    QTest::newRow("number box, a fraction of 99,998 digits") << 5 << number << number << number;
    QTest::newRow("number box, a letter at the end")
        << 3 << digitsThenLetter << MarkerText << MarkerText;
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
    QTest::mouseClick(calc_->Command1, Qt::LeftButton);
    QCOMPARE(box->text(), shownAfterCalculate);
}

void ScreenReliabilityTest::longNameSavedWholeAndCutInLog() {
    // Characters that Windows-1252 and Latin-1 both hold, so the bytes on file are plain to see.
    const QString name = Repeated(QStringLiteral("R\u00e9gulier \u00f1 5, "), 10000);
    renameFirstTankAndCalculate(name);
    QTest::mouseClick(calc_->Command2, Qt::LeftButton); // "Exit Program"
    QCOMPARE(endCalls_, 1);

    QByteArray expected = Fixture(QStringLiteral("previous.txt"));
    expected.replace(QByteArray("Regular 1"), name.toLatin1());
    QCOMPARE(FileBytes(file("previous.txt")), expected);

    const QByteArray former = Fixture(QStringLiteral("log.dat"));
    const QByteArray log = FileBytes(file("log.dat"));
    QCOMPARE(log.size(), former.size() + 4 * 52);
    QCOMPARE(log.mid(former.size() + 8, 20), name.toLatin1().left(20));
}

void ScreenReliabilityTest::armedFaultIsToldAndLosesNothing_data() {
    QTest::addColumn<int>("error");
    QTest::newRow("disk full") << ENOSPC;
    QTest::newRow("input/output error") << EIO;
    QTest::newRow("permission denied") << EACCES;
}

void ScreenReliabilityTest::armedFaultIsToldAndLosesNothing() {
    QFETCH(int, error);
    renameFirstTankAndCalculate(QStringLiteral("Unleaded 4"));
    const QByteArray formerPrevious = FileBytes(file("previous.txt"));
    const QByteArray formerLog = FileBytes(file("log.dat"));
    QByteArray newPrevious = formerPrevious;
    newPrevious.replace(QByteArray("Regular 1"), QByteArray("Unleaded 4"));
    const QString reason = QStringLiteral("Reason: ") + qt_error_string(error);

    int told = 0;
    int ignored = 0;
    for (int point = 1;; ++point) {
        QVERIFY2(point <= 500, "the save never ran to its end");
        const QByteArray where = "fault at file operation " + QByteArray::number(point);
        faults::Arm(point, error);
        screentest::MessageAnswerer answerer(QStringLiteral("Stay in the Program"));
        QTest::mouseClick(calc_->Command2, Qt::LeftButton); // "Exit Program"
        const bool fired = faults::Count() >= point;
        faults::Disarm();

        if (!answerer.texts.isEmpty()) {
            ++told;
            QVERIFY2(answerer.texts.size() == 1, where.constData());
            const QString& text = answerer.texts.front();
            QVERIFY2(text.contains(QDir::toNativeSeparators(dir_->path())) && text.contains(reason),
                     qPrintable(where + ": the message does not name the file and the reason:\n" +
                                text.toUtf8()));
            QVERIFY2(endCalls_ == 0 && calc_->isVisible(),
                     (where + ": the program did not stay open").constData());
            QVERIFY2(FileBytes(file("previous.txt")) == formerPrevious,
                     (where + ": previous.txt changed").constData());
            QVERIFY2(FileBytes(file("log.dat")) == formerLog,
                     (where + ": log.dat is not as it was").constData());
            continue;
        }
        // No message: the save went on to its end, past a fault at a step it can do without
        // (such as syncing the folder once both files are whole).
        QCOMPARE(endCalls_, 1);
        QCOMPARE(FileBytes(file("previous.txt")), newPrevious);
        QCOMPARE(FileBytes(file("log.dat")).size(), formerLog.size() + 4 * 52);
        QVERIFY(FileBytes(file("log.dat")).startsWith(formerLog));
        if (!fired)
            break;
        ++ignored;
        endCalls_ = 0;
        QVERIFY(WriteBytes(file("previous.txt"), formerPrevious));
        QVERIFY(WriteBytes(file("log.dat"), formerLog));
    }
    QVERIFY2(told > 0, "no fault reached the operator");
    qInfo("%s: told at %d file operations, went on past %d", QTest::currentDataTag(), told,
          ignored);
}

QTEST_MAIN(ScreenReliabilityTest)
#include "screenreliabilitytest.moc"
