/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions. One test sends
 * each of the 256 byte values to UTF-8 and back, and the tables then pin down single characters,
 * the five bytes the code page leaves undefined, and the question marks that stand in for input
 * with no Windows-1252 form.
 */
#include "core/windows1252.h"

#include <QTest>

using namespace mtbe;

class TestWindows1252 : public QObject {
    Q_OBJECT

  private slots:
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void fromWindows1252_data();
    void fromWindows1252();
    void toWindows1252_data();
    void toWindows1252();
};

void TestWindows1252::everyByteRoundTrips_data() {
    QTest::addColumn<int>("byte");

    for (int byte = 0; byte < 256; ++byte)
        QTest::newRow(qPrintable(QString("byte 0x%1").arg(byte, 2, 16, QChar('0')))) << byte;
}

void TestWindows1252::everyByteRoundTrips() {
    QFETCH(int, byte);

    // The count and character constructor keeps byte 0 as a real one-byte string, where a C string
    // would come out empty.
    const std::string original(1, static_cast<char>(byte));
    const std::string utf8 = FromWindows1252(original);
    // The size counts UTF-16 units, so each byte has to become one character of the basic plane.
    // It does not say which one; the round trip below shows that no two bytes share a result.
    QVERIFY(QString::fromStdString(utf8).size() == 1);
    QCOMPARE(ToWindows1252(utf8), original);
}

void TestWindows1252::fromWindows1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain name") << QByteArray("Regular 1") << "Regular 1";
    QTest::newRow("euro sign") << QByteArray("\x80") << QString::fromUtf8("\u20ac");
    // The undefined bytes become the control characters of the same value, here U+0081, so no byte
    // is lost on the way to UTF-8.
    QTest::newRow("undefined 0x81") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("undefined 0x8d") << QByteArray("\x8d") << QString(QChar(0x8d));
    QTest::newRow("undefined 0x8f") << QByteArray("\x8f") << QString(QChar(0x8f));
    QTest::newRow("undefined 0x90") << QByteArray("\x90") << QString(QChar(0x90));
    QTest::newRow("undefined 0x9d") << QByteArray("\x9d") << QString(QChar(0x9d));
    QTest::newRow("left double quote") << QByteArray("\x93") << QString::fromUtf8("\u201c");
    QTest::newRow("y diaeresis 0x9f") << QByteArray("\x9f") << QString::fromUtf8("\u0178");
    QTest::newRow("no-break space") << QByteArray("\xa0") << QString(QChar(0xa0));
    QTest::newRow("e acute in a name") << QByteArray("Caf\xe9") << QString::fromUtf8("Caf\u00e9");
    QTest::newRow("y diaeresis 0xff") << QByteArray("\xff") << QString(QChar(0xff));
}

void TestWindows1252::fromWindows1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(FromWindows1252(bytes.toStdString())), text);
}

void TestWindows1252::toWindows1252_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("bytes");

    // clang-format off
    QTest::newRow("ascii")                                   << QByteArray("Premium 2")        << QByteArray("Premium 2");
    QTest::newRow("e acute")                                 << QByteArray("Caf\xc3\xa9")      << QByteArray("Caf\xe9");
    QTest::newRow("euro sign")                               << QByteArray("\xe2\x82\xac")     << QByteArray("\x80");
    // Byte 0x80 belongs to the euro sign, so U+0080 has no byte of its own and turns into a
    // question mark. U+0081 in the next row can keep its value because byte 0x81 is otherwise
    // undefined.
    QTest::newRow("C1 control 0x80 is not in the code page") << QByteArray("\xc2\x80")         << QByteArray("?");
    QTest::newRow("C1 control 0x81 keeps its byte")          << QByteArray("\xc2\x81")         << QByteArray("\x81");
    // A well-formed character that the code page lacks gives a single question mark, whether it
    // takes three bytes, as here, or four, as in the next row.
    QTest::newRow("outside the code page")                   << QByteArray("\xe4\xb8\xad")     << QByteArray("?");
    QTest::newRow("outside the basic plane")                 << QByteArray("\xf0\x9f\x98\x80") << QByteArray("?");
    QTest::newRow("stray byte")                              << QByteArray("a\xffz")           << QByteArray("a?z");
    QTest::newRow("truncated sequence")                      << QByteArray("\xc3")             << QByteArray("?");
    // In malformed input each bad byte gives its own question mark: two for this overlong form,
    // three for the surrogate and four for the value above U+10FFFF.
    QTest::newRow("overlong slash")                          << QByteArray("\xc0\xaf")         << QByteArray("??");
    QTest::newRow("surrogate")                               << QByteArray("\xed\xa0\x80")     << QByteArray("???");
    QTest::newRow("above U+10FFFF")                          << QByteArray("\xf4\x90\x80\x80") << QByteArray("????");
    // clang-format on
}

void TestWindows1252::toWindows1252() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, bytes);

    QCOMPARE(QByteArray::fromStdString(ToWindows1252(utf8.toStdString())), bytes);
}

QTEST_APPLESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
