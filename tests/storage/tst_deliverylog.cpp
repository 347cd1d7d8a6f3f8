/*
 * Pins the layout of one log.dat record, the offset at which the next records go and the number
 * that stands for a save's date. Records are encoded to bytes, compared with a fixture or with the
 * name's slice of the record, and decoded again. Numbers are compared by their bits, since
 * QCOMPARE lets floating-point values that are only close pass as equal. No log file is opened:
 * AppendOffset gets a length and returns an offset.
 */
#include "storage/deliverylog.h"
#include "tests/support/bits.h"
#include "tests/support/fixture.h"

#include <QTest>

#include <bit>

using namespace mtbe;
using namespace mtbe::test;

namespace {

// The values are given by position, so they depend on the order of logrecord's members. The name
// goes through LogName, which brings it to the twenty bytes the field holds.
logrecord Premium() {
    return {2.5, LogName("Premium"), 1, 800, 200, 5, 1, 0};
}

} // namespace

class DeliveryLogTest : public QObject {
    Q_OBJECT

  private slots:
    void encodesTheWorkedExampleByteForByte() {
        QCOMPARE(EncodeLogRecord(Premium()), Fixture("premium-record.bin"));
    }

    void decodesTheWorkedExample() {
        const logrecord record = DecodeLogRecord(Fixture("premium-record.bin"));
        const logrecord expected = Premium();
        QCOMPARE(Bits(record.savedat), Bits(expected.savedat));
        QCOMPARE(record.tankname, expected.tankname);
        QCOMPARE(Bits(record.refills), Bits(expected.refills));
        QCOMPARE(Bits(record.gallonsdelivered), Bits(expected.gallonsdelivered));
        QCOMPARE(Bits(record.gallonsremaining), Bits(expected.gallonsremaining));
        QCOMPARE(Bits(record.beforepct), Bits(expected.beforepct));
        QCOMPARE(Bits(record.afterpct), Bits(expected.afterpct));
        QCOMPARE(Bits(record.deliveredpct), Bits(expected.deliveredpct));
    }

    void numbersKeepTheirBits_data() {
        QTest::addColumn<float>("value");
        QTest::newRow("negative zero") << -0.0f;
        // The bit pattern 1 is 2^-149, which would become zero if subnormals were flushed on the
        // way.
        QTest::newRow("smallest subnormal") << std::bit_cast<float>(quint32(1));
        QTest::newRow("nearest single to 0.00001") << 0.00001f;
        QTest::newRow("negative whole") << -7.0f;
    }

    void numbersKeepTheirBits() {
        QFETCH(float, value);
        logrecord record = Premium();
        record.deliveredpct = value;
        // The negated value goes into a second field, so each row tests both signs; the negative
        // zero row also covers plain zero.
        record.gallonsremaining = -value;
        const logrecord back = DecodeLogRecord(EncodeLogRecord(record));
        QCOMPARE(Bits(back.deliveredpct), Bits(value));
        QCOMPARE(Bits(back.gallonsremaining), Bits(-value));
    }

    void nameField_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("field");

        // clang-format off
        QTest::newRow("short name filled with spaces")                << "Regular 1"                       << QByteArray("Regular 1           ");
        QTest::newRow("empty name is twenty spaces")                  << ""                                << QByteArray(20, ' ');
        QTest::newRow("exactly twenty")                               << "Twenty characters!!!"            << QByteArray("Twenty characters!!!");
        QTest::newRow("25 characters cut after the 20th")             << "Super Unleaded Tank North"       << QByteArray("Super Unleaded Tank ");
        // The limit counts bytes after conversion. Each euro sign is one byte in Windows-1252 but
        // three in UTF-8, so cutting the UTF-8 text first would leave six whole signs instead of
        // twenty.
        QTest::newRow("converted to Windows-1252 before cutting")     << QString(21, QChar(0x20AC))        << QByteArray(20, '\x80');
        QTest::newRow("e acute is one byte")                          << QString::fromUtf8("Caf\u00e9")    << QByteArray("Caf\xe9                ");
        QTest::newRow("outside Windows-1252 becomes a question mark") << QString::fromUtf8("\u6771\u4eac") << QByteArray("??                  ");
        // The field has a fixed length and no quotes around it, so a double quote needs no
        // replacing as it does in previous.txt.
        QTest::newRow("double quote kept")                            << "12\" pipe"                       << QByteArray("12\" pipe            ");
        // clang-format on
    }

    void nameField() {
        QFETCH(QString, name);
        QFETCH(QByteArray, field);

        QCOMPARE(QByteArray::fromStdString(LogName(name.toStdString())), field);
        logrecord record = Premium();
        record.tankname = LogName(name.toStdString());
        // The name follows the eight bytes of the save date and fills bytes 8 to 27.
        QCOMPARE(EncodeLogRecord(record).mid(8, 20), field);
    }

    // Records are 52 bytes long and numbered from 1. The next number is length / 52 + 1, rounded
    // to the nearest whole with halves going to the even one, and the offset is (number - 1) * 52.
    // For 78 bytes that is 2.5, so number 2 at offset 52, which covers the half record; for 130
    // bytes it is 3.5, so number 4 at offset 156, which leaves a gap of 26 bytes.
    void appendOffset_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("offset");

        // clang-format off
        QTest::newRow("no file")                                      << qint64(0)                     << qint64(0);
        QTest::newRow("one record")                                   << qint64(52)                    << qint64(52);
        QTest::newRow("one save")                                     << qint64(208)                   << qint64(208);
        QTest::newRow("8 bytes of a second record are covered")       << qint64(60)                    << qint64(52);
        QTest::newRow("48 bytes of a third record leave a gap")       << qint64(100)                   << qint64(104);
        QTest::newRow("half a record, even number 2 wins")            << qint64(78)                    << qint64(52);
        QTest::newRow("half a record, even number 4 wins")            << qint64(130)                   << qint64(156);
        QTest::newRow("half of the first record, even number 2 wins") << qint64(26)                    << qint64(52);
        QTest::newRow("25 bytes alone are covered")                   << qint64(25)                    << qint64(0);
        QTest::newRow("27 bytes alone leave a gap")                   << qint64(27)                    << qint64(52);
        QTest::newRow("one byte short of a record")                   << qint64(51)                    << qint64(52);
        QTest::newRow("far past 2 GiB")                               << qint64(52) * 100'000'000 + 30 << qint64(52) * 100'000'001;
        // clang-format on
    }

    void appendOffset() {
        QFETCH(qint64, length);
        QFETCH(qint64, offset);
        QCOMPARE(AppendOffset(length), offset);
    }

    // The date is the number of days since 30 December 1899 in local time, with the time of day as
    // a fraction: 18:00 is 0.75. The times used are quarters of a day, which a double holds
    // exactly, so the bits can be compared.
    void saveDate_data() {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<double>("savedat");

        // clang-format off
        QTest::newRow("the epoch")               << QDateTime(QDate(1899, 12, 30), QTime(0, 0))  << 0.0;
        QTest::newRow("six in the morning")      << QDateTime(QDate(1899, 12, 30), QTime(6, 0))  << 0.25;
        QTest::newRow("noon two days on")        << QDateTime(QDate(1900, 1, 1), QTime(12, 0))   << 2.5;
        QTest::newRow("evening of a recent day") << QDateTime(QDate(2026, 12, 18), QTime(18, 0)) << 46374.75;
        QTest::newRow("leap day")                << QDateTime(QDate(2024, 2, 29), QTime(0, 0))   << 45351.0;
        // clang-format on
    }

    void saveDate() {
        QFETCH(QDateTime, local);
        QFETCH(double, savedat);
        QCOMPARE(Bits(SaveDateFromLocal(local)), Bits(savedat));
        QCOMPARE(LocalFromSaveDate(savedat), local);
    }

    // 17:59:59 is 64799 / 86400 of a day, which no double holds exactly, so reading it back must
    // round to the second and not cut down to 17:59:58.
    void saveDateKeepsSeconds() {
        const QDateTime local(QDate(2026, 12, 18), QTime(17, 59, 59));
        QCOMPARE(LocalFromSaveDate(SaveDateFromLocal(local)), local);
        QVERIFY(SaveDateFromLocal(local.addSecs(1)) > SaveDateFromLocal(local));
    }
};

QTEST_APPLESS_MAIN(DeliveryLogTest)
#include "tst_deliverylog.moc"
