#pragma once
// The files the calculator keeps in its data folder, by name. A link from one of them to
// another would make the writes meant for one land in the other: log.dat -> previous.txt
// loses a save's records, previous.txt -> log.dat replaces the log by carry-over text, and
// previous.txt -> a temporary file has the clean-up remove the new carry-over.

#include "storage/private/filefailure.h"

#include <QString>

#include <optional>

namespace mtbe {

inline const QString CarryOverName = QStringLiteral("previous.txt");
inline const QString LogFileName = QStringLiteral("log.dat");

// previous.txt, log.dat, the folder lock and its helper file, the temporary files of both,
// and previous.txt's kept copies; in any case, as Windows reads names.
bool IsOwnFileName(const QString& fileName);

// Why `name` is neither read nor written: it is a symbolic link that leads, itself or through
// more links inside its folder, to one of the calculator's own files. None for a name that is
// no link, and for one that leads elsewhere (a link out of the folder has a rule of its own).
[[nodiscard]] std::optional<FileFailure> LinkToOwnFile(const QString& name);

} // namespace mtbe
