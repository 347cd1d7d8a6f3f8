#pragma once
// A carry-over file that loaded damaged is kept beside the new one before the save replaces
// it, under the first name nothing has: previous.txt.damaged, then previous.txt.damaged.2,
// .3, ... A kept copy is never overwritten, and nothing is written through a link.

#include "storage/private/filefailure.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mtbe {

// The name the next kept copy of `carryOver` gets.
QString FreeKeptName(const QString& carryOver);

// Whether `fileName` is a kept name of a carry-over file named `carryOverName`, in any case.
bool IsKeptName(const QString& carryOverName, const QString& fileName);

// `bytes` as a new file under the first free kept name, whole or not at all.
[[nodiscard]] std::optional<FileFailure> KeepCopy(const QString& carryOver,
                                                  const QByteArray& bytes);

// `carryOver` itself takes the first free kept name: no read permission is needed, and no
// byte of a huge file is read.
[[nodiscard]] std::optional<FileFailure> KeepByRename(const QString& carryOver, QString& kept);

} // namespace mtbe
