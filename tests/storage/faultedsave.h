#pragma once
// A run of the program's files with one file operation of the exit save failed: the load as
// the calculation screen's first show does it, then the save with the fault hook armed.

#include "storage/private/faultpoint.h"
#include "storage/tankfiles.h"
#include "tests/support/scratchfolder.h"

#include <optional>
#include <tuple>

namespace mtbe::test {

// Loads `folder` and saves what was loaded with file operation `operation` failing with
// `error`; what the save reported.
inline std::optional<SaveFailure> SaveFailingAt(const ScratchFolder& folder, int operation,
                                                int error) {
    TankFiles files(folder.dataFolder());
    tankset tanks;
    std::ignore = files.load(tanks);
    faults::Arm(operation, error);
    std::optional<SaveFailure> failure = files.save(tanks);
    faults::Disarm();
    return failure;
}

} // namespace mtbe::test
