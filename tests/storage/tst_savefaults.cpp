#include "storage/deliverylog.h"
#include "storage/private/carryover.h"
#include "storage/private/faultpoint.h"
#include "storage/tankfiles.h"
#include "tests/storage/faultedsave.h"
#include "tests/storage/testdata.h"
#include "tests/support/links.h"
#include "tests/support/programrun.h"
#include "tests/support/scratchfolder.h"

#include <QTest>

#include <cerrno>

using namespace mtbe;
using namespace mtbe::test;
using namespace testdata;

namespace {

// What a folder holds before the save: no value for a file that is not there.
struct Start {
    std::optional<QByteArray> carryOver;
    std::optional<QByteArray> log;
};

// The same two files as they are at one moment, read in full, so that comparing two snapshots also
// tells a missing file from an empty one.
struct Snapshot {
    std::optional<QByteArray> carryOver;
    std::optional<QByteArray> log;

    static Snapshot Of(const ScratchFolder& folder) {
        return {folder.read("previous.txt"), folder.read("log.dat")};
    }
};

// Every name in the folder, the files a save must not leave behind included.
QStringList Names(const ScratchFolder& folder) {
    return QDir(folder.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A file without a value is skipped, not deleted, so a folder used a second time keeps whatever it
// already had under that name.
void Prepare(const ScratchFolder& folder, const Start& start) {
    if (start.carryOver)
        folder.write("previous.txt", *start.carryOver);
    if (start.log)
        folder.write("log.dat", *start.log);
}

// Alters one field on each of the four tanks, so the carry-over file has to change for all of
// them. The same input gives the same result, which lets separate runs be compared.
tankset Changed(tankset tanks) {
    tanks.tankname[0] = "Renamed";
    tanks.afterpct[1] = 7.25f;
    tanks.refills[2] = -4;
    tanks.gallonsdelivered[3] = 1200;
    return tanks;
}

// Drops only neighbouring repeats: log.dat, log.dat, previous.txt becomes log.dat, previous.txt,
// but a return to log.dat afterwards would stay visible as a third entry.
QStringList Collapsed(const QStringList& files) {
    QStringList runs;
    for (const QString& file : files) {
        if (runs.isEmpty() || runs.last() != file)
            runs << file;
    }
    return runs;
}

// What the probe printed, in lines ending in LF: a Windows program's standard output writes
// each LF as CR LF.
QString Report(const ProgramRun& probe) {
    return QString::fromUtf8(probe.output).remove(u'\r');
}

} // namespace

// Lets a test table hold a Start as a column value; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Start)

class SaveFaultsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after every row. A failed check returns from the test at once, so without
    // it a fault still armed could reach the next row.
    void cleanup() { faults::Disarm(); }

    void everyStepFails_data() {
        QTest::addColumn<Start>("start");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("failingFiles"); // in the order the save meets them
        // The first steps copy a damaged carry-over file; when one fails, the save goes on
        // and keeps the file by renaming it instead.
        QTest::addColumn<int>("copySteps");

        const QByteArray damaged("\"A\",\"1.00\"\r\n");
        // The log lengths vary how the file ends: 208 bytes are four whole records, while 60, 78
        // and 100 stop partway through one.
        const struct {
            const char* name;
            Start start;
            QStringList files;
            int copySteps;
        } scenarios[] = {
            // clang-format off
            {"first run",                                {},                                            {"log.dat", "previous.txt"}, 0},
            {"after earlier saves",                      {HealthyFile, Pattern(208)},                   {"log.dat", "previous.txt"}, 0},
            {"partial record covered",                   {HealthyFile, Pattern(60)},                    {"log.dat", "previous.txt"}, 0},
            {"gap before the first record",              {HealthyFile, Pattern(100)},                   {"log.dat", "previous.txt"}, 0},
            {"damaged carry-over kept first",            {damaged, Pattern(78)},                        {"log.dat", "previous.txt"}, 4},
            {"carry-over beyond the read bound renamed", {Pattern(CarryOverReadBound + 1), Pattern(78)}, {"log.dat", "previous.txt"}, 0},
            // clang-format on
        };
        const struct {
            const char* name;
            int error;
        } errors[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}};
        // Six starting folders with three errors each give 18 rows.
        for (const auto& scenario : scenarios) {
            for (const auto& error : errors) {
                QTest::addRow("%s, %s", scenario.name, error.name)
                    << scenario.start << error.error << scenario.files << scenario.copySteps;
            }
        }
    }

    void everyStepFails() {
        QFETCH(Start, start);
        QFETCH(int, error);
        QFETCH(QStringList, failingFiles);
        QFETCH(int, copySteps);

        // A clean save first, counting its operations and giving the files it leaves.
        ScratchFolder clean;
        Prepare(clean, start);
        TankFiles cleanFiles(clean.dataFolder());
        tankset tanks;
        cleanFiles.load(tanks);
        tanks = Changed(tanks);
        faults::Arm(0, 0);
        QCOMPARE(cleanFiles.save(tanks), std::nullopt);
        const int operations = faults::Count();
        const Snapshot saved = Snapshot::Of(clean);
        QCOMPARE(saved.carryOver, CarryOverBytes(tanks));
        const QStringList savedNames = Names(clean);

        QStringList failed;
        for (int operation = 1; operation <= operations; ++operation) {
            const QByteArray row = QByteArray::number(operation);
            ScratchFolder folder;
            Prepare(folder, start);
            TankFiles files(folder.dataFolder());
            tankset loaded;
            files.load(loaded);
            const Snapshot before = Snapshot::Of(folder);

            faults::Arm(operation, error);
            const std::optional<SaveFailure> failure = files.save(Changed(loaded));
            faults::Disarm();

            if (operation == operations) {
                // The last step syncs the folder after the rename: the save is complete.
                QVERIFY2(!failure, row);
                QCOMPARE(Snapshot::Of(folder).carryOver, saved.carryOver);
                QCOMPARE(Names(folder), savedNames);
                continue;
            }
            if (operation <= copySteps) {
                QVERIFY2(!failure, qPrintable(row + ": " + failure.value_or(SaveFailure{}).reason));
                QCOMPARE(Snapshot::Of(folder).carryOver, saved.carryOver);
                QCOMPARE(folder.read("previous.txt.damaged"), before.carryOver);
                QCOMPARE(folder.read("log.dat")->size(), saved.log->size());
                continue;
            }
            QVERIFY2(failure, row);
            QVERIFY2(failure->reason.contains(qt_error_string(error)),
                     qPrintable(row + ": " + failure->reason));
            QCOMPARE(QFileInfo(failure->file).path(), folder.path());
            failed << QFileInfo(failure->file).fileName();
            const Snapshot after = Snapshot::Of(folder);
            QVERIFY2(after.carryOver == before.carryOver, row);
            QVERIFY2(after.log == before.log, row);
            QVERIFY2(Names(folder).filter(".saving-").isEmpty(),
                     qPrintable(row + ": " + Names(folder).join(' ')));

            // Trying again adds exactly four records, and keeps a damaged file once.
            QVERIFY2(!files.save(Changed(loaded)), row);
            const Snapshot retried = Snapshot::Of(folder);
            QVERIFY2(retried.carryOver == saved.carryOver, row);
            QVERIFY2(retried.log->size() == saved.log->size(), row);
            QCOMPARE(Names(folder), savedNames);
        }
        QCOMPARE(Collapsed(failed), failingFiles);
    }

    // Refused before it starts, a save does not so much as open log.dat: changing nothing
    // means writing nothing, not equal bytes at the end.
    void refusedSaveTouchesNoFile_data() {
        QTest::addColumn<bool>("carryOverIsAFolder"); // otherwise log.dat links to previous.txt
        QTest::addColumn<QString>("refusedFile");

        QTest::newRow("previous.txt is a folder") << true << "previous.txt";
        QTest::newRow("log.dat links to previous.txt") << false << "log.dat";
    }

    // A log.dat with another name (a backup snapshot made of hard links) is never changed in
    // place: whichever step of the save fails, and when it goes through, the other name keeps
    // its bytes, and a failed save leaves log.dat as it was too.
    void hardLinkedLogKeepsItsOtherName() {
        QString lastReason;
        for (int operation = 1;; ++operation) {
            QVERIFY2(operation < 100, qPrintable("the save never succeeded: " + lastReason));
            const QByteArray row = QByteArray::number(operation);
            ScratchFolder folder;
            ScratchFolder backup;
            folder.write("previous.txt", HealthyFile);
            folder.write("log.dat", Pattern(208));
            if (!MakeHardLink(folder.file("log.dat"), backup.file("log.dat")))
                QSKIP("this file system makes no hard link");
            const std::optional<SaveFailure> failure = SaveFailingAt(folder, operation, EIO);
            QVERIFY2(backup.read("log.dat") == Pattern(208), row);
            if (!failure) {
                QCOMPARE(folder.read("log.dat")->size(), 208 + 4 * LogRecordSize);
                QCOMPARE(folder.read("log.dat")->left(208), Pattern(208));
                break;
            }
            QVERIFY2(folder.read("log.dat") == Pattern(208), row);
            QVERIFY2(folder.read("previous.txt") == HealthyFile, row);
            lastReason = failure->file + ": " + failure->reason;
        }
    }

    void refusedSaveTouchesNoFile() {
        QFETCH(bool, carryOverIsAFolder);
        QFETCH(QString, refusedFile);

        ScratchFolder folder;
        Prepare(folder, {HealthyFile, Pattern(208)});
        if (carryOverIsAFolder) {
            QVERIFY(QFile::remove(folder.file("previous.txt")));
            QVERIFY(QDir(folder.path()).mkdir("previous.txt"));
        } else {
            QVERIFY(QFile::remove(folder.file("log.dat")));
            if (!MakeSymbolicLink("previous.txt", folder.file("log.dat")))
                QSKIP("this file system makes no symbolic link");
        }
        TankFiles files(folder.dataFolder());
        tankset tanks;
        files.load(tanks);

        faults::Arm(0, 0);
        const std::optional<SaveFailure> failure = files.save(Changed(tanks));
        QVERIFY(failure);
        QCOMPARE(failure->file, folder.file(refusedFile));
        QCOMPARE(faults::Count(), 0);
    }

    void failedUndoIsReported() {
        ScratchFolder folder;
        Prepare(folder, {HealthyFile, Pattern(208)});
        TankFiles files(folder.dataFolder());
        tankset tanks;
        files.load(tanks);
        faults::Arm(0, 0);
        QCOMPARE(files.save(tanks), std::nullopt);
        const int operations = faults::Count();

        // The commit of previous.txt fails, and so does cutting log.dat back after it: a
        // retry would add records twice, so the operator must hear of it.
        Prepare(folder, {HealthyFile, Pattern(208)});
        // The last operation of a clean save is the folder sync, so operations - 1 is the rename
        // before it. The 2 makes the following operation fail too, which is now the undo.
        faults::Arm(operations - 1, EIO, 2);
        const std::optional<SaveFailure> failure = files.save(tanks);
        QVERIFY(failure);
        QCOMPARE(failure->file, folder.file("previous.txt"));
        QCOMPARE(failure->reason,
                 qt_error_string(EIO) +
                     "; log.dat could not be put back as it was: " + qt_error_string(EIO));
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
        // The log keeps its four new records, 416 bytes in all, beside the old carry-over file:
        // the mismatch the message reports.
        QCOMPARE(folder.read("log.dat")->size(), 208 + 4 * LogRecordSize);
    }

    void environmentArmsTheProbe_data() {
        QTest::addColumn<QByteArray>("faultAt");
        QTest::addColumn<QString>("reason");

        // clang-format off
        QTest::newRow("disk full at the first open")  << QByteArray("1:ENOSPC") << qt_error_string(ENOSPC);
        QTest::newRow("I/O error at the second step") << QByteArray("2:EIO")    << qt_error_string(EIO);
        QTest::newRow("permission at the third step") << QByteArray("3:EACCES") << qt_error_string(EACCES);
        // clang-format on
    }

    void environmentArmsTheProbe() {
        QFETCH(QByteArray, faultAt);
        QFETCH(QString, reason);

        ScratchFolder folder;
        Prepare(folder, {HealthyFile, Pattern(208)});
        // The variable holds a step number and an error name. It is set for the probe only, so
        // this process stays unfaulted.
        const ProgramRun probe =
            RunProgram(MTBE_SAVE_PROBE, {folder.path()}, WithVariable("MTBE_FAULT_AT", faultAt));
        QCOMPARE(probe.exitCode, 1);
        // The whole output is compared, so any added words about a failed undo would also fail the
        // test.
        QCOMPARE(Report(probe), "loaded\nfailed\t" + folder.file("log.dat") + '\t' + reason + '\n');
        QCOMPARE(folder.read("log.dat"), Pattern(208));
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
    }

    void killModeEndsTheProcessMidSave() {
        ScratchFolder folder;
        Prepare(folder, {HealthyFile, Pattern(208)});
        // Step 4 creates previous.txt's temporary file: the four records are already on disk.
        const ProgramRun probe =
            RunProgram(MTBE_SAVE_PROBE, {folder.path()}, WithVariable("MTBE_FAULT_AT", "4:kill"));
        QVERIFY(probe.finished);
        QCOMPARE(probe.status, QProcess::CrashExit);
        // The probe died before it could report success or failure, and nothing was left running
        // to undo the log, hence the 416 bytes below.
        QCOMPARE(Report(probe), "loaded\n");
        QCOMPARE(folder.read("previous.txt"), HealthyFile);
        QCOMPARE(folder.read("log.dat")->size(), 208 + 4 * LogRecordSize);
    }

    void malformedEnvironmentIsRefused() {
        ScratchFolder folder;
        // ENOMEM is a real error name but not one the variable accepts. The folder starts empty,
        // so a missing log.dat shows that no records were saved.
        const ProgramRun probe =
            RunProgram(MTBE_SAVE_PROBE, {folder.path()}, WithVariable("MTBE_FAULT_AT", "3:ENOMEM"));
        QVERIFY(probe.finished);
        QVERIFY(probe.errors.contains("MTBE_FAULT_AT must be"));
        QCOMPARE(folder.read("log.dat"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(SaveFaultsTest)
#include "tst_savefaults.moc"
