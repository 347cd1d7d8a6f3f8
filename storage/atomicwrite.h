#pragma once
// Replaces a small file whole or not at all: QSaveFile writes a temporary file beside it
// and renames it over the old one only once its bytes are on the disk.

#include "fileops.h"

#include <QByteArray>
#include <QString>

namespace mtbe {

// In a folder where no temporary file can be created but the file itself is writable, the
// file is rewritten in place instead; if that fails, its former bytes are written back.
fileops::Failure ReplaceFile(const QString& path, const QByteArray& bytes);

} // namespace mtbe
