/*
 * Checks the number and text conversions with Qt Test tables: a slot ending in _data fills rows,
 * and the slot of the same name without the suffix runs once per row, fetching the columns by
 * name. Floating-point results go through Bits because QCOMPARE on plain floats and doubles is
 * fuzzy. The last test has no table; it switches the whole process to a comma locale, so it
 * collects its results and puts the earlier locale back before comparing them.
 */
#include "core/conversions.h"
#include "core/entrycheck.h"
#include "tests/support/bits.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <clocale>
#include <cmath>
#include <string>

using namespace mtbe;
using namespace mtbe::test;

class TestConversions : public QObject {
    Q_OBJECT

  private slots:
    void numberFromText_data();
    void numberFromText();
    void signedNumberText_data();
    void signedNumberText();
    void plainNumberText_data();
    void plainNumberText();
    void patternNumberText_data();
    void patternNumberText();
    void wholeFloor_data();
    void wholeFloor();
    void charCode_data();
    void charCode();
    void unaffectedByProcessLocale();
};

void TestConversions::numberFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    // clang-format off
    QTest::newRow("decimal number")                    << "12.5"                                 << 12.5;
    // Reading stops at the first character that cannot continue the number, here the second
    // period, and what came before counts: 1.2. The inner space, comma and exponent rows rest on
    // the same rule, so 1e5 reads as 1 and not 100000.
    QTest::newRow("several periods")                   << "1.2.3"                                << 1.2;
    QTest::newRow("leading period")                    << ".5"                                   << 0.5;
    QTest::newRow("trailing period")                   << "12."                                  << 12.0;
    QTest::newRow("empty")                             << ""                                     << 0.0;
    QTest::newRow("all spaces")                        << "   "                                  << 0.0;
    QTest::newRow("lone period")                       << "."                                    << 0.0;
    QTest::newRow("spaces around")                     << "  7  "                                << 7.0;
    QTest::newRow("inner space")                       << "1 2"                                  << 1.0;
    // Only spaces are skipped in front. A leading tab ends the reading before a digit is met and
    // gives 0, while a trailing tab merely ends a finished 5.
    QTest::newRow("tab before")                        << "\t5"                                  << 0.0;
    QTest::newRow("tab after")                         << "5\t"                                  << 5.0;
    QTest::newRow("comma")                             << "1,5"                                  << 1.0;
    QTest::newRow("exponent e")                        << "1e5"                                  << 1.0;
    QTest::newRow("minus")                             << "-3"                                   << -3.0;
    QTest::newRow("plus")                              << "+2.5"                                 << 2.5;
    QTest::newRow("lone minus")                        << "-"                                    << 0.0;
    // The expected value is +0. A result of -0 would equal it under a plain ==, but its sign bit
    // differs.
    QTest::newRow("negative zero reads as zero")       << "-0"                                   << 0.0;
    QTest::newRow("letters")                           << "enter value"                          << 0.0;
    QTest::newRow("nearest double of a long fraction") << "0.1000000000000000055511151231257827" << 0.1;
    // About 1e-401, under the smallest double above zero (about 4.9e-324), so it becomes 0. The
    // 400 nines below pass the largest double (about 1.8e308) and become infinity with their sign.
    QTest::newRow("too small for a double")            << "0." + QString(400, '0') + "1"         << 0.0;
    QTest::newRow("too large for a double")            << QString(400, '9')                      << HUGE_VAL;
    QTest::newRow("too large for a double, negative")  << "-" + QString(400, '9')                << -HUGE_VAL;
    // clang-format on
}

void TestConversions::numberFromText() {
    QFETCH(QString, text);
    QFETCH(double, number);

    QCOMPARE(Bits(NumberFromText(text.toStdString())), Bits(number));
}

void TestConversions::signedNumberText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("zero")                 << 0.0f                              << " 0";
    // A number that is not negative gets a space where the minus would stand, and negative zero
    // counts as one of these.
    QTest::newRow("negative zero")        << -0.0f                             << " 0";
    QTest::newRow("positive")             << 14.0f                             << " 14";
    QTest::newRow("negative")             << -7.0f                             << "-7";
    QTest::newRow("hundred thousand")     << 100000.0f                         << " 100000";
    QTest::newRow("two to the 24")        << 16777216.0f                       << " 16777216";
    // Eight significant digits are kept and the rest filled with zeros. Singles lie 8 apart at
    // this size, so 123456790 still reads back as 123456792. Seven digits, as PlainNumberText
    // keeps, give 123456800, which is the next single.
    QTest::newRow("nine digits")          << 123456792.0f                      << " 123456790";
    QTest::newRow("negative nine digits") << -987654336.0f                     << "-987654340";
    QTest::newRow("largest single")       << std::bit_cast<float>(0x7f7fffffu) << " 340282350000000000000000000000000000000";
    QTest::newRow("fraction")             << 0.5f                              << " 0.5";
    // clang-format on
}

// Whole numbers of every size are plain digits that read back as the same single.
void TestConversions::signedNumberText() {
    QFETCH(float, value);
    QFETCH(QString, text);

    const std::string actual = SignedNumberText(value);
    QCOMPARE(QString::fromStdString(actual), text);
    // Zero is left out because -0 is written as 0 and reads back as +0, with different bits; 0.5
    // drops out because its floor differs. NumberFromText returns a double, so the cast rounds it
    // to the nearest single before the bits are compared.
    if (std::floor(value) == value && value != 0)
        QCOMPARE(Bits(static_cast<float>(NumberFromText(actual))), Bits(value));
}

void TestConversions::plainNumberText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 15.0f << "15";
    QTest::newRow("fraction") << 0.75f << "0.75";
    QTest::newRow("no trailing zero") << 2.5f << "2.5";
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("one tenth") << 0.1f << "0.1";
    QTest::newRow("seven significant digits") << 2.400002f << "2.400002";
    QTest::newRow("rounded to seven digits") << 1.0f / 3.0f << "0.3333333";
    QTest::newRow("rounded up to seven digits") << 2.0f / 3.0f << "0.6666667";
    QTest::newRow("zero substitute") << 0.00001f << "0.00001";
    QTest::newRow("very small") << 1e-7f << "0.0000001";
    QTest::newRow("hundred thousand") << 100000.0f << "100000";
    QTest::newRow("beyond seven digits") << 123456792.0f << "123456800";
}

// Every text written into Line 5 must pass the entry check, so never an exponent form.
void TestConversions::plainNumberText() {
    QFETCH(float, value);
    QFETCH(QString, text);

    const std::string actual = PlainNumberText(value);
    QCOMPARE(QString::fromStdString(actual), text);
    QVERIFY(!ChangeRuleRejects(actual));
}

void TestConversions::patternNumberText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("threshold") << 0.6f << "0.60";
    QTest::newRow("zero") << 0.0f << "0.00";
    QTest::newRow("exact half away from zero") << 0.625f << "0.63";
    // The nearest single to 0.635 is about 0.63499999, below the half, so rounding its exact value
    // would give 0.63. Expecting 0.64 fixes the order: first the seven-digit decimal 0.635, then
    // half away from zero to two places. 9.995 and 0.005 also lie just under their halves as
    // singles.
    QTest::newRow("half in the seven-digit form") << 0.635f << "0.64";
    QTest::newRow("below half") << 0.624f << "0.62";
    QTest::newRow("rounding carries into the whole part") << 9.995f << "10.00";
    QTest::newRow("carry adds a digit") << 99.999f << "100.00";
    QTest::newRow("rounds to zero") << 0.004f << "0.00";
    QTest::newRow("smallest that rounds up") << 0.005f << "0.01";
    QTest::newRow("zero substitute") << 0.00001f << "0.00";
    QTest::newRow("whole") << 15.0f << "15.00";
    QTest::newRow("no grouping") << 1234.5f << "1234.50";
    QTest::newRow("eight digits") << 10000000.0f << "10000000.00";
    QTest::newRow("negative") << -0.625f << "-0.63";
    // The sign goes once the digits round to zero, so there is no -0.00, while -0.625 keeps its
    // minus.
    QTest::newRow("negative rounding to zero") << -0.001f << "0.00";
}

// Both patterns the system uses give the same text.
void TestConversions::patternNumberText() {
    QFETCH(float, value);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(PatternNumberText(value, "0.00")), text);
    QCOMPARE(QString::fromStdString(PatternNumberText(value, "###0.00")), text);
}

void TestConversions::wholeFloor_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("floor");

    QTest::newRow("positive fraction") << 1.26 << 1.0;
    // The floor goes towards minus infinity; cutting off the fraction would give -6 here and -0
    // for the negative half.
    QTest::newRow("negative fraction") << -6.84 << -7.0;
    QTest::newRow("whole") << 5.0 << 5.0;
    QTest::newRow("just below whole") << 9.999999999 << 9.0;
    QTest::newRow("negative half") << -0.5 << -1.0;
}

void TestConversions::wholeFloor() {
    QFETCH(double, value);
    QFETCH(double, floor);

    QCOMPARE(Bits(WholeFloor(value)), Bits(floor));
}

void TestConversions::charCode_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("code");

    QTest::newRow("digit 0") << "0" << 48;
    QTest::newRow("digit 9") << "9" << 57;
    QTest::newRow("period") << "." << 46;
    QTest::newRow("slash") << "/" << 47;
    QTest::newRow("colon") << ":" << 58;
    QTest::newRow("space") << " " << 32;
    QTest::newRow("tab") << "\t" << 9;
    QTest::newRow("letter") << "a" << 97;
    // Windows-1252 puts the euro sign at 128, which Latin-1 gives to a control code, so this row
    // tells the two apart; 233 and 189 are the same in both.
    QTest::newRow("euro sign") << QString::fromUtf8("\u20ac") << 128;
    QTest::newRow("e acute") << QString::fromUtf8("\u00e9") << 233;
    QTest::newRow("one half") << QString::fromUtf8("\u00bd") << 189;
    // A character with no place in the code page becomes 63, the question mark. The full-width
    // zero does too and is not folded to the plain digit's 48.
    QTest::newRow("outside the code page") << QString::fromUtf8("\u4e2d") << 63;
    QTest::newRow("full-width digit") << QString::fromUtf8("\uff10") << 63;
}

void TestConversions::charCode() {
    QFETCH(QString, character);
    QFETCH(int, code);

    QCOMPARE(CharCode(character.toStdString()), code);
}

// Under a locale whose decimal separator is a comma the texts still use a period. A machine
// with no such locale compiled gets one for the test alone, from the locales package's
// sources into a temporary folder that LOCPATH names.
void TestConversions::unaffectedByProcessLocale() {
    // A null locale name only asks for the current setting. The answer is copied because a later
    // setlocale call may overwrite the returned buffer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    QTemporaryDir compiled;
    // Windows' C runtime names the German locale its own way.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "German_Germany.1252")) {
        if (!QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/de_DE")))
            QSKIP("no de_DE locale and no sources to build one: install the locales package "
                  "(scripts/setup does)");
        QProcess localedef;
        // An output name with a slash makes localedef write to that folder instead of the system's
        // locale store. The folder carries the locale's name because LOCPATH, set before the next
        // setlocale call, names its parent.
        localedef.start(QStringLiteral("localedef"),
                        {"-i", "de_DE", "-f", "UTF-8", compiled.filePath("de_DE.UTF-8")});
        QVERIFY(localedef.waitForFinished(60000));
        QVERIFY2(localedef.exitCode() == 0, localedef.readAllStandardError().constData());
        qputenv("LOCPATH", QFile::encodeName(compiled.path()));
        QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    }
    QCOMPARE(std::localeconv()->decimal_point, ",");

    // Locale-aware C functions would stop at the period and read 12 here, and would write 2,5 for
    // the plain text below.
    const double number = NumberFromText("12.5");
    const std::string signedText = SignedNumberText(-7.0f);
    const std::string plain = PlainNumberText(2.5f);
    const std::string pattern = PatternNumberText(0.625f, "###0.00");
    // Restored before the comparisons, because a failing QCOMPARE returns from the function at
    // once and would leave the comma locale in force.
    std::setlocale(LC_ALL, saved.c_str());
    qunsetenv("LOCPATH");

    QCOMPARE(number, 12.5);
    QCOMPARE(signedText, std::string("-7"));
    QCOMPARE(plain, std::string("2.5"));
    QCOMPARE(pattern, std::string("0.63"));
}

QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
