#pragma once
// The tank set meets the two data files twice a run: load() fills it from previous.txt
// when the calculation screen is first shown, save() writes it to log.dat and
// previous.txt at "Exit Program". Failures come back as values; the screen words them.

#include "core/tankset.h"
#include "storage/datafolder.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace mtbe {

class DeliveryLogFile;

struct LoadOutcome {
    std::array<QString, TankCount> names; // for Text0(0..3)
    std::array<QString, TankCount> line5; // for Text4(0..3)
    // Set when previous.txt exists but could not be read or is damaged: the operator is
    // told once, with the file's name and the tanks that start blank.
    bool damaged = false;
    QString file;                // full path of previous.txt
    QString reason;              // the system's reason, or what is wrong with the content
    std::vector<int> blankTanks; // 0-based indexes of tanks that start blank
};

struct SaveFailure {
    QString file;   // full path of the file that failed
    QString reason; // the system's reason (QFile::errorString() or strerror)
};

class TankFiles {
  public:
    explicit TankFiles(DataFolder folder);

    LoadOutcome load(tankset& tanks);
    // All or nothing: on failure previous.txt keeps its former content and log.dat its
    // former length, so the save can be tried again.
    std::optional<SaveFailure> save(const tankset& tanks);

  private:
    QString filePath(const QString& name) const;
    // Before a carry-over file that loaded damaged is replaced, its bytes are kept beside it.
    std::optional<SaveFailure> keepDamagedCopy();
    // Puts log.dat back as the save found it and says so when that fails too.
    static SaveFailure undo(DeliveryLogFile& log, SaveFailure failure);

    DataFolder folder_;
    bool keepDamagedCopy_ = false;
};

} // namespace mtbe
