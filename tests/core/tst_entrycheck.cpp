/*
 * Tests two checks on typed text with Qt Test tables. CHKCHR takes a string by reference, returns
 * one of three results and removes the spaces at both ends of the caller's own string, so its test
 * compares both the result and the changed string. ChangeRuleRejects answers only yes or no, and
 * its table holds bytes so that text which is not valid UTF-8 can be passed too.
 */
#include "core/entrycheck.h"

#include <QTest>

using namespace mtbe;

class TestEntryCheck : public QObject {
    Q_OBJECT

  private slots:
    void chkchr_data();
    void chkchr();
    void changeRule_data();
    void changeRule();
};

void TestEntryCheck::chkchr_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<EntryCheck>("result");
    QTest::addColumn<QString>("trimmed");

    // clang-format off
    QTest::newRow("digits")                  << "800"                        << EntryCheck::Accepted << "800";
    QTest::newRow("decimal number")          << "12.5"                       << EntryCheck::Accepted << "12.5";
    // Accepted means the trimmed text holds just digits and periods, not that it is a well-formed
    // number: several periods or a lone one pass.
    QTest::newRow("several periods")         << "1.2.3"                      << EntryCheck::Accepted << "1.2.3";
    QTest::newRow("lone period")             << "."                          << EntryCheck::Accepted << ".";
    QTest::newRow("spaces at both ends")     << "  12  "                     << EntryCheck::Accepted << "12";
    QTest::newRow("empty")                   << ""                           << EntryCheck::Empty    << "";
    // Spaces are removed before the text is judged, so a blank text is Empty and not Rejected.
    QTest::newRow("all spaces")              << "   "                        << EntryCheck::Empty    << "";
    // Trimming touches plain spaces at the ends only. An inner space, a tab or a no-break space
    // stays in the string and causes the rejection, so the expected string equals the input.
    QTest::newRow("inner space")             << "1 2"                        << EntryCheck::Rejected << "1 2";
    QTest::newRow("tab before")              << "\t12"                       << EntryCheck::Rejected << "\t12";
    QTest::newRow("tab after")               << "12\t"                       << EntryCheck::Rejected << "12\t";
    QTest::newRow("minus")                   << "-5"                         << EntryCheck::Rejected << "-5";
    QTest::newRow("plus")                    << "+5"                         << EntryCheck::Rejected << "+5";
    QTest::newRow("comma")                   << "1,5"                        << EntryCheck::Rejected << "1,5";
    QTest::newRow("exponent e")              << "1e5"                        << EntryCheck::Rejected << "1e5";
    QTest::newRow("letter after digits")     << "80a"                        << EntryCheck::Rejected << "80a";
    QTest::newRow("marker")                  << "enter value"                << EntryCheck::Rejected << "enter value";
    QTest::newRow("digit before the marker") << "5enter value"               << EntryCheck::Rejected << "5enter value";
    // Slash and colon have the codes 47 and 58, directly either side of the digits' 48 to 57, so a
    // range test that is one too wide fails here.
    QTest::newRow("slash below the digits")  << "/"                          << EntryCheck::Rejected << "/";
    QTest::newRow("colon above the digits")  << ":"                          << EntryCheck::Rejected << ":";
    QTest::newRow("accented letter")         << QString::fromUtf8("5\u00e9") << EntryCheck::Rejected << QString::fromUtf8("5\u00e9");
    QTest::newRow("full-width digit")        << QString::fromUtf8("\uff15")  << EntryCheck::Rejected << QString::fromUtf8("\uff15");
    QTest::newRow("no-break space")          << QString::fromUtf8("\u00a05") << EntryCheck::Rejected << QString::fromUtf8("\u00a05");
    // clang-format on
}

void TestEntryCheck::chkchr() {
    QFETCH(QString, text);
    QFETCH(EntryCheck, result);
    QFETCH(QString, trimmed);

    std::string TEXTINPUT = text.toStdString();
    // The call has to come before the string is compared, since it is what trims TEXTINPUT.
    QCOMPARE(CHKCHR(TEXTINPUT), result);
    QCOMPARE(QString::fromStdString(TEXTINPUT), trimmed);
}

void TestEntryCheck::changeRule_data() {
    QTest::addColumn<QByteArray>("boxText");
    QTest::addColumn<bool>("rejects");

    QTest::newRow("cap written by Calculate") << QByteArray("15") << false;
    QTest::newRow("zero written at load") << QByteArray("0.0") << false;
    QTest::newRow("spaces around a number") << QByteArray(" 12 ") << false;
    // An emptied or blank box is not rejected, although CHKCHR keeps a separate Empty result for
    // such text.
    QTest::newRow("emptied box") << QByteArray("") << false;
    QTest::newRow("only spaces") << QByteArray("  ") << false;
    QTest::newRow("marker") << QByteArray("enter value") << true;
    QTest::newRow("typing after the marker") << QByteArray("enter value5") << true;
    QTest::newRow("letter typed") << QByteArray("12x") << true;
    // The byte 0xff cannot occur in valid UTF-8. A QString column would have replaced it before it
    // reached the rule.
    QTest::newRow("byte that is not UTF-8") << QByteArray("1\xff") << true;
}

void TestEntryCheck::changeRule() {
    QFETCH(QByteArray, boxText);
    QFETCH(bool, rejects);

    QCOMPARE(ChangeRuleRejects(std::string_view(boxText.constData(), boxText.size())), rejects);
}

QTEST_APPLESS_MAIN(TestEntryCheck)
#include "tst_entrycheck.moc"
