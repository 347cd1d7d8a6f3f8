#pragma once
// The temporary file a file is written to before it takes its real name: `base` followed by a
// period and six letters, in the folder of `base` (the pattern QSaveFile used before, so one
// rule finds the leftovers of both).

#include "storage/private/filefailure.h"

#include <QString>

#include <optional>

class QFile;

namespace mtbe {

// Creates and opens a new temporary file for writing, under a name nothing has; `name` gets it.
std::optional<FileFailure> CreateTemporaryFile(const QString& base, QFile& file, QString& name);

// Removes the regular files of that pattern that a crash between writing and renaming left
// beside `base`. Only after a save of `base` has put its own file in place.
void RemoveLeftoverTemporaryFiles(const QString& base);

} // namespace mtbe
