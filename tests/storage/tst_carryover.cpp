/*
 * Checks the bytes CarryOverBytes makes of a tankset and what ReadCarryOver makes of such bytes,
 * in memory and without touching previous.txt. The written form is four lines, each with a quoted
 * name, a quoted percentage with two decimals and a bare refill number. Most tests send one value
 * through the writer, compare the exact line, then read it back. The hand-edited rows go to the
 * reader alone, which accepts more than the writer produces and judges each line by itself: a line
 * gives either a tank or a problem text.
 */
#include "storage/private/carryover.h"
#include "tests/storage/testdata.h"
#include "tests/support/bits.h"
#include "tests/support/fixture.h"
#include "tests/support/workedexample.h"

#include <QTest>

using namespace mtbe;
using namespace mtbe::test;
using namespace testdata;

namespace {

// Tank index 1 is the second line of the file, so the name under test has a line before it and
// lines after it. The other tanks keep their defaults and are written as "","0.00",0.
tankset OneNamed(const std::string& name) {
    tankset tanks;
    tanks.tankname[1] = name;
    return tanks;
}

// "name|percent|refills" for a tank that reads, "blank" for one that does not.
QString Describe(const CarryOverLine& line) {
    if (!line.tank)
        return QStringLiteral("blank");
    // Both texts go in with one arg() call, so a percent sign and digit within the name are not
    // taken for the percentage's place.
    return QStringLiteral("%1|%2|%3")
        .arg(QString::fromStdString(line.tank->tankname),
             QString::fromStdString(line.tank->percentText))
        .arg(line.tank->refills);
}

// Keeps one entry for each line, blanks included, so a comparison also shows that a bad line did
// not move its neighbours.
QStringList Describe(const std::array<CarryOverLine, TankCount>& lines) {
    QStringList described;
    for (const CarryOverLine& line : lines)
        described << Describe(line);
    return described;
}

} // namespace

class CarryOverTest : public QObject {
    Q_OBJECT

  private slots:
    // Comparing the whole file pins the order of the fields, the quoting and the line ends at
    // once.
    void writesTheWorkedExampleByteForByte() {
        QCOMPARE(CarryOverBytes(WorkedExample()), Fixture("carryover/worked-example"));
    }

    // The fourth tank has an empty name and still reads: an unnamed tank is a valid line, not a
    // blank one. Negative refills are valid too, as the third tank's -3 shows.
    void readsTheWorkedExampleBack() {
        const auto lines = ReadCarryOver(Fixture("carryover/worked-example"));
        QCOMPARE(Describe(lines), (QStringList{"Regular 1|0.00|0", "Premium|1.00|1",
                                               "Mid-grade|1.00|-3", "|0.00|0"}));
    }

    // `readBack` is a column of its own because some names change on the way to the file: what
    // Windows-1252 or the quoting cannot hold is replaced when writing, and the reader cannot
    // bring it back.
    void namesOnFileAndBack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("readBack");

        // clang-format off
        QTest::newRow("commas")                                       << "Reg, unl, 87"                        << QByteArray("\"Reg, unl, 87\",\"0.00\",0\r\n")              << "Reg, unl, 87";
        QTest::newRow("spaces at both ends")                          << "  Premium "                          << QByteArray("\"  Premium \",\"0.00\",0\r\n")                << "  Premium ";
        // This file keeps the full name; only the log's name field is cut to twenty bytes.
        QTest::newRow("25 characters, written whole")                 << "Super Unleaded Tank North"           << QByteArray("\"Super Unleaded Tank North\",\"0.00\",0\r\n") << "Super Unleaded Tank North";
        QTest::newRow("empty")                                        << ""                                    << QByteArray("\"\",\"0.00\",0\r\n")                          << "";
        QTest::newRow("e acute and euro in Windows-1252")             << QString::fromUtf8("Caf\u00e9 \u20ac") << QByteArray("\"Caf\xe9 \x80\",\"0.00\",0\r\n")              << QString::fromUtf8("Caf\u00e9 \u20ac");
        QTest::newRow("outside Windows-1252 becomes a question mark") << QString::fromUtf8("Tank \u6771")      << QByteArray("\"Tank ?\",\"0.00\",0\r\n")                    << "Tank ?";
        // Windows-1252 gives byte 0x81 no character, so it stands for the code point of the same
        // number in both directions.
        QTest::newRow("undefined Windows-1252 byte round-trips")      << QString(QChar(0x81))                  << QByteArray("\"\x81\",\"0.00\",0\r\n")                      << QString(QChar(0x81));
        // A double quote inside the name would end the quoted field early when read back.
        QTest::newRow("double quote becomes an apostrophe")           << "12\" pipe"                           << QByteArray("\"12' pipe\",\"0.00\",0\r\n")                  << "12' pipe";
        // Each carriage return and each line feed becomes its own space, so the pair after "North"
        // leaves two. Kept as they are, they would split the record over several lines.
        QTest::newRow("line breaks become spaces")                    << "North\r\nSouth\n"                    << QByteArray("\"North  South \",\"0.00\",0\r\n")             << "North  South ";
        // clang-format on
    }

    void namesOnFileAndBack() {
        QFETCH(QString, name);
        QFETCH(QByteArray, line);
        QFETCH(QString, readBack);

        const QByteArray bytes = CarryOverBytes(OneNamed(name.toStdString()));
        // Splitting at the line feed removes it but leaves the carriage return, so only the line
        // feed is put back before comparing.
        QCOMPARE(bytes.split('\n').at(1) + '\n', line);
        QCOMPARE(bytes.count("\r\n"), 4);
        // Four pairs hold eight characters. A total of eight therefore means that no carriage
        // return or line feed stands alone, not even one from the name.
        QCOMPARE(bytes.count('\r') + bytes.count('\n'), 8);
        QVERIFY(bytes.endsWith("\r\n"));

        const auto lines = ReadCarryOver(bytes);
        QVERIFY(lines[1].tank);
        QCOMPARE(QString::fromStdString(lines[1].tank->tankname), readBack);
    }

    // The text is the shortest that gives the same single again: 0.1f is stored as slightly more
    // than a tenth, yet "0.1" is enough to get it back.
    void refillsWrittenBareAndReadBackExactly_data() {
        QTest::addColumn<float>("refills");
        QTest::addColumn<QByteArray>("field");

        QTest::newRow("zero") << 0.0f << QByteArray("0");
        QTest::newRow("one") << 1.0f << QByteArray("1");
        QTest::newRow("minus sign right before the digits") << -3.0f << QByteArray("-3");
        QTest::newRow("largest whole below ten million") << 9999999.0f << QByteArray("9999999");
        QTest::newRow("eight digits stay exact") << 12345678.0f << QByteArray("12345678");
        // Written out in full, because the reader takes a third field with an exponent, such as
        // 1e3, for damage.
        QTest::newRow("ten to the tenth") << 1e10f << QByteArray("10000000000");
        QTest::newRow("fraction from a hand-edited file") << 2.5f << QByteArray("2.5");
        QTest::newRow("one tenth") << 0.1f << QByteArray("0.1");
        QTest::newRow("negative fraction") << -1.2345678f << QByteArray("-1.2345678");
    }

    void refillsWrittenBareAndReadBackExactly() {
        QFETCH(float, refills);
        QFETCH(QByteArray, field);

        tankset tanks;
        tanks.refills[2] = refills;
        const QByteArray bytes = CarryOverBytes(tanks);
        // Tank index 2 is the third line. Its name and percentage are the defaults, and the
        // carriage return is still there because only the line feed was split away.
        QCOMPARE(bytes.split('\n').at(2), "\"\",\"0.00\"," + field + '\r');

        const auto lines = ReadCarryOver(bytes);
        QVERIFY(lines[2].tank);
        // The bits are compared because QCOMPARE accepts floats that are merely close, which would
        // hide a digit lost in writing.
        QCOMPARE(Bits(lines[2].tank->refills), Bits(refills));
    }

    // A hand-edited minus zero would be written back and logged with its sign.
    void minusZeroRefillsReadAsZero_data() {
        QTest::addColumn<QByteArray>("field");

        QTest::newRow("minus zero") << QByteArray("-0");
        QTest::newRow("minus zero with decimals") << QByteArray("-0.000");
        QTest::newRow("minus zeros") << QByteArray("-00");
    }

    void minusZeroRefillsReadAsZero() {
        QFETCH(QByteArray, field);

        // Only the first line is given. The other three count as missing, which does not keep this
        // one from being read.
        const auto lines = ReadCarryOver("\"A\",\"1.00\"," + field + "\r\n");
        QVERIFY(lines[0].tank);
        // Comparing the floats themselves would prove nothing here, as -0.0f == 0.0f holds.
        QCOMPARE(Bits(lines[0].tank->refills), Bits(0.0f));
    }

    // The percentage stands in quotes, unlike the refills, and gets two decimals even when it is
    // whole: 1 becomes "1.00".
    void percentageWrittenWithTwoDecimals_data() {
        QTest::addColumn<float>("afterpct");
        QTest::addColumn<QByteArray>("field");

        QTest::newRow("below the threshold") << 0.0f << QByteArray("\"0.00\"");
        QTest::newRow("one") << 1.0f << QByteArray("\"1.00\"");
        QTest::newRow("no grouping") << 12345.5f << QByteArray("\"12345.50\"");
    }

    void percentageWrittenWithTwoDecimals() {
        QFETCH(float, afterpct);
        QFETCH(QByteArray, field);

        tankset tanks;
        tanks.afterpct[0] = afterpct;
        // The tank is index 0, so this is the first line, with an empty name before the percentage
        // and zero refills after it.
        QCOMPARE(CarryOverBytes(tanks).split('\n').at(0), "\"\"," + field + ",0\r");
    }

    // In most rows only the first line is odd and `rest` follows unchanged, so restRead also shows
    // that reading picks up again at the next line.
    void handEditedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tanks");

        const QByteArray rest("\"B\",\"2.00\",2\r\n\"C\",\"3.00\",3\r\n\"D\",\"4.00\",4\r\n");
        const QStringList restRead{"B|2.00|2", "C|3.00|3", "D|4.00|4"};
        // Cut where the fourth line's name begins, so the third line keeps its line end and
        // nothing of the fourth is left.
        const QByteArray firstThree = "\"A\",\"1.00\",1\r\n" + rest.left(rest.lastIndexOf("\"D\""));
        // Written out instead of using `rest`, whose lines end in a carriage return and a line
        // feed.
        const QByteArray lineFeedsOnly(
            "\"A\",\"1.00\",1\n\"B\",\"2.00\",2\n\"C\",\"3.00\",3\n\"D\",\"4.00\",4\n");
        const QByteArray carriageReturnsOnly(
            "\"A\",\"1.00\",1\r\"B\",\"2.00\",2\r\"C\",\"3.00\",3\r\"D\",\"4.00\",4\r");

        // clang-format off
        QTest::newRow("spaces around the third field")                 << "\"A\",\"1.00\",   7   \r\n" + rest                               << QStringList{"A|1.00|7"} + restRead;
        QTest::newRow("spaces before every field")                     << "  \"A\",  \"1.00\",  -2\r\n" + rest                              << QStringList{"A|1.00|-2"} + restRead;
        // Without quotes the spaces before the comma are dropped. The percentage stays the text
        // that was typed, "1.5", and is not brought to two decimals.
        QTest::newRow("bare text fields")                              << "Tank A  ,1.5 ,1\r\n" + rest                                      << QStringList{"Tank A|1.5|1"} + restRead;
        QTest::newRow("negative percentage kept as text")              << "\"A\",\"-2.5\",0\r\n" + rest                                     << QStringList{"A|-2.5|0"} + restRead;
        // The percentage is carried as text and not checked; only the third field has to be a
        // number.
        QTest::newRow("percentage that holds no number is not damage") << "\"A\",\"none\",0\r\n" + rest                                     << QStringList{"A|none|0"} + restRead;
        QTest::newRow("fraction in the third field")                   << "\"A\",\"1.00\",2.5\r\n" + rest                                   << QStringList{"A|1.00|2.5"} + restRead;
        QTest::newRow("UTF-8 byte order mark before the first name")   << "\xEF\xBB\xBF\"A\",\"1.00\",1\r\n" + rest                         << QStringList{"A|1.00|1"} + restRead;
        QTest::newRow("two byte order marks before the first name")    << "\xEF\xBB\xBF\xEF\xBB\xBF\"A\",\"1.00\",1\r\n" + rest             << QStringList{"A|1.00|1"} + restRead;
        // Past the start of the file the three bytes are ordinary Windows-1252 characters, spelt
        // here in UTF-8. The field then no longer begins with a quote, so it is read as a bare one
        // and its quotes become part of the name.
        QTest::newRow("byte order mark only at the start of the file") << "\"A\",\"1.00\",1\r\n\xEF\xBB\xBF" + rest                         << QStringList{"A|1.00|1", "\xC3\xAF\xC2\xBB\xC2\xBF\"B\"|2.00|2", "C|3.00|3", "D|4.00|4"};
        QTest::newRow("lines after the fourth ignored")                << "\"A\",\"1.00\",1\r\n" + rest + "\"E\",\"5.00\",5\r\ngarbage\r\n" << QStringList{"A|1.00|1"} + restRead;
        QTest::newRow("fields after the third ignored")                << "\"A\",\"1.00\",1,\"extra\",9\r\n" + rest                         << QStringList{"A|1.00|1"} + restRead;
        // Whatever stands between a closing quote and the next comma is skipped: the x after "A"
        // and the y after "1.00".
        QTest::newRow("characters after a closing quote dropped")      << "\"A\"x,\"1.00\" y,1\r\n" + rest                                  << QStringList{"A|1.00|1"} + restRead;
        QTest::newRow("line feeds only")                               << lineFeedsOnly                                                     << QStringList{"A|1.00|1"} + restRead;
        QTest::newRow("carriage returns only")                         << carriageReturnsOnly                                               << QStringList{"A|1.00|1"} + restRead;
        QTest::newRow("no line end after the fourth line")             << "\"A\",\"1.00\",1\r\n" + rest.chopped(2)                          << QStringList{"A|1.00|1"} + restRead;
        QTest::newRow("three lines")                                   << firstThree                                                        << QStringList{"A|1.00|1", "B|2.00|2", "C|3.00|3", "blank"};
        // The fourth line breaks off inside its second field, so it has no third and gives no
        // tank.
        QTest::newRow("truncated fourth line")                         << firstThree + "\"D\",\"4.0"                                        << QStringList{"A|1.00|1", "B|2.00|2", "C|3.00|3", "blank"};
        // An empty line uses up one of the four places: B and C move down to the third and fourth,
        // and D, now on the fifth line, is not read.
        QTest::newRow("blank line in the middle")                      << "\"A\",\"1.00\",1\r\n\r\n" + rest                                 << QStringList{"A|1.00|1", "blank", "B|2.00|2", "C|3.00|3"};
        QTest::newRow("empty file")                                    << QByteArray()                                                      << QStringList{"blank", "blank", "blank", "blank"};
        QTest::newRow("unterminated quote swallows the line")          << "\"A,1.00,1\r\n" + rest                                           << QStringList{"blank"} + restRead;
        QTest::newRow("two fields")                                    << "\"A\",\"1.00\"\r\n" + rest                                       << QStringList{"blank"} + restRead;
        // An empty field is damage and does not count as zero refills.
        QTest::newRow("empty third field")                             << "\"A\",\"1.00\",\r\n" + rest                                      << QStringList{"blank"} + restRead;
        QTest::newRow("word in the third field")                       << "\"A\",\"1.00\",many\r\n" + rest                                  << QStringList{"blank"} + restRead;
        // The whole field must be a number; a leading 3 is not picked out of it.
        QTest::newRow("number then text in the third field")           << "\"A\",\"1.00\",3 refills\r\n" + rest                             << QStringList{"blank"} + restRead;
        QTest::newRow("plus sign in the third field")                  << "\"A\",\"1.00\",+3\r\n" + rest                                    << QStringList{"blank"} + restRead;
        QTest::newRow("exponent in the third field")                   << "\"A\",\"1.00\",1e3\r\n" + rest                                   << QStringList{"blank"} + restRead;
        QTest::newRow("two periods in the third field")                << "\"A\",\"1.00\",1.2.3\r\n" + rest                                 << QStringList{"blank"} + restRead;
        QTest::newRow("infinity in the third field")                   << "\"A\",\"1.00\",inf\r\n" + rest                                   << QStringList{"blank"} + restRead;
        // Forty nines are about 1e40, while the largest single is about 3.4e38.
        QTest::newRow("third field beyond the single range")           << "\"A\",\"1.00\"," + QByteArray(40, '9') + "\r\n" + rest           << QStringList{"blank"} + restRead;
        // clang-format on
    }

    void handEditedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tanks);

        QCOMPARE(Describe(ReadCarryOver(bytes)), tanks);
    }

    void damagedLinesSayWhatIsWrong_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("problems");

        QTest::newRow("second line short, third not a number, fourth missing")
            << QByteArray("\"A\",\"1.00\",1\r\n\"B\"\r\n\"C\",\"3.00\",x\r\n")
            << QStringList{"", "line 2 does not hold three fields",
                           "the third field of line 3 is not a number", "line 4 is missing"};
    }

    void damagedLinesSayWhatIsWrong() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, problems);

        QStringList found;
        for (const CarryOverLine& line : ReadCarryOver(bytes))
            found << line.problem;
        QCOMPARE(found, problems);
    }

    void binaryGarbageNeverCrashes() {
        // A fixed pseudo-random sequence, so a failure can be repeated.
        quint32 state = 12345;
        // The files grow from 0 to 597 bytes in steps of three, so the first one is the empty
        // file. `state` runs on from one file to the next, which gives each its own bytes.
        for (int file = 0; file < 200; ++file) {
            QByteArray bytes;
            for (int i = 0; i < file * 3; ++i) {
                // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same
                // on each platform.
                state = state * 1664525u + 1013904223u;
                // The top byte is used because the low bits of such a generator repeat after a
                // short while.
                bytes.append(char(state >> 24));
            }
            for (const CarryOverLine& line : ReadCarryOver(bytes))
                QCOMPARE(line.tank.has_value(), line.problem.isEmpty());
        }
    }
};

// These tests work on values and bytes and need no application object.
QTEST_APPLESS_MAIN(CarryOverTest)
#include "tst_carryover.moc"
