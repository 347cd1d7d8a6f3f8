/*
 * Tests that a fresh tankset starts blank and that a record from TankRecord is a live view of one
 * column: what is written to the record must land in the set's arrays at the record's index. Both
 * tests walk through all TankCount columns and compare numbers through Bits, so that -0 does not
 * pass for +0.
 */
#include "core/tankset.h"
#include "tests/support/bits.h"

#include <QTest>

#include <cstring>
#include <new>

using namespace mtbe;
using namespace mtbe::test;

class TestTankSet : public QObject {
    Q_OBJECT

  private slots:
    void createdEmpty();
    void tankRecordBindsOneColumn_data();
    void tankRecordBindsOneColumn();
};

// Created the way a screen member is (default-initialised) over memory that held other
// bytes: every name empty, every number +0.
void TestTankSet::createdEmpty() {
    alignas(tankset) unsigned char storage[sizeof(tankset)];
    // A float whose bytes are all 0xFF is a NaN, so a number left unset by construction cannot
    // pass for 0.
    std::memset(storage, 0xFF, sizeof storage);
    // There are no parentheses after the type: tankset() could zero the memory first and hide a
    // member without an initialiser.
    tankset* tanks = new (storage) tankset;

    for (int i = 0; i < TankCount; ++i) {
        QVERIFY(tanks->tankname[i].empty());
        for (float value :
             {tanks->refills[i], tanks->gallonsdelivered[i], tanks->gallonsremaining[i],
              tanks->beforepct[i], tanks->afterpct[i], tanks->deliveredpct[i]})
            QCOMPARE(Bits(value), Bits(0.0f));
    }
    // An object made by placement new in a local buffer is not destroyed on its own, so the
    // destructor is called by hand.
    tanks->~tankset();
}

void TestTankSet::tankRecordBindsOneColumn_data() {
    QTest::addColumn<int>("index");

    for (int index = 0; index < TankCount; ++index)
        QTest::newRow(qPrintable(QString("column %1").arg(index))) << index;
}

// Each field of the record reaches its own array at the record's index and nothing else.
void TestTankSet::tankRecordBindsOneColumn() {
    QFETCH(int, index);

    tankset tanks;
    tankrecord record = TankRecord(tanks, index);
    // The six numbers all differ, so two fields bound to each other's arrays would show up.
    record.tankname = "Premium";
    record.refills = 1;
    record.gallonsdelivered = 2;
    record.gallonsremaining = 3;
    record.beforepct = 4;
    record.afterpct = 5;
    record.deliveredpct = 6;

    for (int i = 0; i < TankCount; ++i) {
        const bool mine = i == index;
        QCOMPARE(tanks.tankname[i], std::string(mine ? "Premium" : ""));
        QCOMPARE(Bits(tanks.refills[i]), Bits(mine ? 1.0f : 0.0f));
        QCOMPARE(Bits(tanks.gallonsdelivered[i]), Bits(mine ? 2.0f : 0.0f));
        QCOMPARE(Bits(tanks.gallonsremaining[i]), Bits(mine ? 3.0f : 0.0f));
        QCOMPARE(Bits(tanks.beforepct[i]), Bits(mine ? 4.0f : 0.0f));
        QCOMPARE(Bits(tanks.afterpct[i]), Bits(mine ? 5.0f : 0.0f));
        QCOMPARE(Bits(tanks.deliveredpct[i]), Bits(mine ? 6.0f : 0.0f));
    }
}

QTEST_APPLESS_MAIN(TestTankSet)
#include "tst_tankset.moc"
