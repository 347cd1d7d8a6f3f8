#pragma once
// The temporary file a file is written to before it takes its real name: `base` followed by
// ".saving-" and six letters, in the folder of `base`. The name says what it is, so the
// leftovers of a crash can be told from any file an operator names, such as a backup called
// previous.txt.backup.

#include "storage/private/filefailure.h"

#include <QString>

#include <optional>

class QFile;

namespace mtbe {

// Creates and opens a new temporary file for writing, under a name nothing has; `name` gets it.
[[nodiscard]] std::optional<FileFailure> CreateTemporaryFile(const QString& base, QFile& file,
                                                             QString& name);

// Whether `fileName` is of that pattern for a file named `baseName`, in any case.
bool IsTemporaryFileName(const QString& baseName, const QString& fileName);

// Removes the regular files of that pattern that a crash between writing and renaming left
// beside `base`. Only after a save of `base` has put its own file in place.
void RemoveLeftoverTemporaryFiles(const QString& base);

} // namespace mtbe
