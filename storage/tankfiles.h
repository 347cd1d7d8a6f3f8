#pragma once
// The tank set meets the two data files twice a run: load() fills it from previous.txt
// when the calculation screen is first shown, save() writes it to log.dat and
// previous.txt at "Exit Program". Failures come back as values; the screen words them.

#include "core/tankset.h"
#include "storage/datafolder.h"
#include "storage/failurekind.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace mtbe {

class DeliveryLogFile;
struct FileFailure;

// Larger is not a carry-over file: it is not read (nor copied), only kept by renaming it.
inline constexpr qint64 CarryOverReadBound = 8 * 1024 * 1024;

// The longest tank name the tank set keeps, in characters: four lines of such names, with
// the longest numbers a line holds, stay within the read bound, so what a save writes the
// next start reads. A longer name on Line 1 is not stored at "Calculate" (the screen says
// so), and a longer one in previous.txt is damage.
inline constexpr qsizetype MaxTankNameLength = 2'000'000;
inline constexpr qint64 LongestCarryOverLineBesidesName = 100; // quotes, commas, 2 numbers, CR LF
static_assert(TankCount * (MaxTankNameLength + LongestCarryOverLineBesidesName) <=
              CarryOverReadBound);

struct LoadOutcome {
    // Each tank's name and percentage as loaded into the tank set (empty and 0 for a tank that
    // starts blank); what the screen shows of them is the screen's to say.
    std::array<QString, TankCount> names;
    std::array<float, TankCount> percentages{};
    // Set when previous.txt exists but could not be read or is damaged: the operator is
    // told once, with the file's name and the tanks that start blank.
    bool damaged = false;
    QString file;                // full path of previous.txt
    QString reason;              // the system's reason, or what is wrong with the content
    std::vector<int> blankTanks; // 0-based indexes of tanks that start blank
    // The name the damaged file will be kept under at "Exit Program" (previous.txt.damaged,
    // previous.txt.damaged.2, ...); empty when it is no file the program replaces at all (a
    // FIFO, a device, a link out of the folder), so nothing can be saved until it is moved.
    QString keptAs;
};

struct SaveFailure {
    QString file;                          // full path of the file that failed
    QString reason;                        // the system's reason (QFile::errorString() or strerror)
    FailureKind kind = FailureKind::Other; // what the reason tells of, for the advice
    // The damaged previous.txt can be neither copied nor renamed: saving anyway replaces it
    // and loses it, which only the operator may decide (replaceWithoutKeeping()).
    bool keptCopyImpossible = false;
    // False when putting a file back after the failure failed too: previous.txt may hold
    // part of the new content, or log.dat some of this save's records.
    bool carryOverIntact = true;
    bool logIntact = true;
};

class TankFiles {
  public:
    explicit TankFiles(DataFolder folder);

    LoadOutcome load(tankset& tanks);
    // All or nothing: on failure previous.txt keeps its former content and log.dat its
    // former length, so the save can be tried again.
    [[nodiscard]] std::optional<SaveFailure> save(const tankset& tanks);
    // After a failure that said keptCopyImpossible, the operator chose to save anyway: the
    // next save replaces the damaged previous.txt without keeping it.
    void replaceWithoutKeeping();

  private:
    enum class Keeping { Nothing, Copy, Rename };

    // Before a carry-over file that loaded damaged is replaced, its bytes are kept beside it
    // by a copy; the failure tells why, and a rename is tried at replacement instead.
    [[nodiscard]] std::optional<FileFailure> keepDamagedCopy();
    [[nodiscard]] std::optional<SaveFailure> replaceCarryOver(const tankset& tanks,
                                                              DeliveryLogFile& log);
    [[nodiscard]] SaveFailure failure(const QString& name, const QString& reason) const;
    // Puts log.dat back as the save found it and says so when that fails too.
    [[nodiscard]] static SaveFailure undo(DeliveryLogFile& log, SaveFailure failure);

    DataFolder folder_;
    Keeping keeping_ = Keeping::Nothing;
    QString copyFailure_; // why the copy could not be made, for the rename's failure
};

} // namespace mtbe
