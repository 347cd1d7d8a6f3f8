#pragma once
// Replaces a file whole or not at all, and durably: QSaveFile writes a temporary file beside
// it and renames it over the old one only once its bytes are on the disk. Used for
// previous.txt and for every file the delivery history exports.

#include <QString>

#include <functional>
#include <optional>

class QFileDevice;

namespace mtbe {

// Writes the new content into the open file and gives the reason when it fails.
using FileWriter = std::function<std::optional<QString>(QFileDevice& file)>;

// The reason when the file was not replaced. In a folder where no temporary file can be
// created but the file itself is writable, the file is rewritten in place instead; if that
// fails, its former bytes are written back.
std::optional<QString> WriteFileAtomically(const QString& path, const FileWriter& write);

} // namespace mtbe
