#pragma once
// Replaces a file whole or not at all, and durably: the new content goes to a temporary file
// beside it, is synced, and only then takes the file's name. Used for previous.txt and for
// every file the delivery history exports. Names are used as given, never made absolute, so a
// bare name works in a folder whose name is no valid text.
// Not QSaveFile: it ignores a failed sync, Qt 6.4's reports success on a full disk, and its
// crash leftovers (previous.txt.XXXXXX) look like a file an operator names, such as
// previous.txt.backup, so clearing them away could delete that.

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace mtbe {

// Writes the new content into the device and gives the reason when it fails.
using FileWriter = std::function<std::optional<QString>(QIODevice& file)>;

struct WriteFailure {
    QString reason;
    // False when a rewrite in place could not be undone: the file may hold part of the new
    // content.
    bool formerContentKept = true;
};

// The failure when the file was not replaced. A FIFO, a device, a folder, or a link leading
// out of its folder is refused untouched. In a folder that takes no new file, an existing
// file that may be written is rewritten in place instead: the new bytes over the old, then
// cut to length, never emptied first; if that fails, its former bytes are written back.
[[nodiscard]] std::optional<WriteFailure> WriteFileAtomically(const QString& path,
                                                              const FileWriter& write);

} // namespace mtbe
