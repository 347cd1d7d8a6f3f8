// log.dat during a save: one save writes it at a time, and a save that fails takes back
// only what it wrote itself.

#include "storage/deliverylog.h"
#include "storage/private/deliverylogfile.h"
#include "storage/private/platform.h"
#include "storage/tankfiles.h"
#include "tests/storage/testdata.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/workedexample.h"

#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <thread>

using namespace mtbe;
using namespace mtbe::test;
using namespace testdata;

class DeliveryLogFileTest : public QObject {
    Q_OBJECT

  private slots:
    // Another calculator (on another computer sharing the folder, say) saving at the same
    // moment: its lock keeps the two appends from writing at the same offset.
    void logLockedByAnotherSave_data() {
        QTest::addColumn<bool>("released"); // the other save ends within the wait

        QTest::newRow("the other save ends meanwhile") << true;
        QTest::newRow("the other save holds it throughout") << false;
    }

    void logLockedByAnotherSave() {
        QFETCH(bool, released);

        ScratchFolder folder;
        folder.write("previous.txt", HealthyFile);
        folder.write("log.dat", Pattern(208));
        QFile other;
        QCOMPARE(platform::OpenRegularFile(other, folder.file("log.dat"), platform::Access::Write),
                 std::nullopt);
        QCOMPARE(platform::TryLockExclusive(other), platform::LockResult::Locked);
        std::thread otherSave([&] {
            if (!released)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.close();
        });
        QElapsedTimer waited;
        waited.start();
        const std::optional<SaveFailure> failure =
            TankFiles(folder.dataFolder()).save(WorkedExample());
        const qint64 waitedMs = waited.elapsed();
        otherSave.join();

        if (released) {
            QCOMPARE(failure, std::nullopt);
            QCOMPARE(folder.read("log.dat")->size(), 208 + 4 * LogRecordSize);
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->file, folder.file("log.dat"));
        QCOMPARE(failure->reason, "another program is saving to it; try again in a moment");
        // It gave the other save the five seconds it promises: a lower bound, which no load
        // can make fail.
        QVERIFY2(waitedMs >= 5000, qPrintable(QString::number(waitedMs) + " ms"));
        QCOMPARE(folder.read("log.dat"), Pattern(208));
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
    }

    // Records another program added after this save's were reported saved there: cutting
    // the file back would delete them.
    void undoNeverCutsAnotherWritersRecords() {
        ScratchFolder folder;
        folder.write("log.dat", Pattern(208));
        DeliveryLogFile log(folder.file("log.dat"));
        QCOMPARE(log.begin(), std::nullopt);
        QCOMPARE(log.append(Pattern(4 * LogRecordSize)), std::nullopt);
        QFile other(folder.file("log.dat"));
        QVERIFY(other.open(QIODevice::Append));
        QCOMPARE(other.write(QByteArray(LogRecordSize, 'x')), LogRecordSize);
        other.close();

        const std::optional<FileFailure> undone = log.restore();
        QVERIFY(undone);
        QCOMPARE(undone->reason, "another program added records after this save's, which are "
                                 "kept there with them");
        QCOMPARE(folder.read("log.dat")->size(), 208 + 5 * LogRecordSize);
    }

    void undoPutsBackWhatItCovered_data() {
        QTest::addColumn<qint64>("length");

        // clang-format off
        QTest::newRow("whole records")                   << qint64(208);
        QTest::newRow("a short partial record covered")  << qint64(60);
        QTest::newRow("a gap before the first record")   << qint64(100);
        // clang-format on
    }

    void undoPutsBackWhatItCovered() {
        QFETCH(qint64, length);

        ScratchFolder folder;
        folder.write("log.dat", Pattern(length));
        DeliveryLogFile log(folder.file("log.dat"));
        QCOMPARE(log.begin(), std::nullopt);
        QCOMPARE(log.append(QByteArray(4 * LogRecordSize, 'R')), std::nullopt);
        QCOMPARE(log.restore(), std::nullopt);
        QCOMPARE(folder.read("log.dat"), Pattern(length));
    }
};

QTEST_GUILESS_MAIN(DeliveryLogFileTest)
#include "tst_deliverylogfile.moc"
