#pragma once
// Storage's seam to the system: all of it in platform_posix.cpp and platform_windows.cpp.
// CMake builds the one for the target system. Storage reaches the operating system only
// through here (no #ifdef elsewhere); whoever adds a function adds it to both files, and
// scripts/windows builds the Windows one. A result without a value is success; otherwise it
// holds the system's reason.

#include <QString>

#include <optional>

class QFileDevice;

namespace mtbe::platform {

// The data of the open file to the disk, so it survives a power cut: fdatasync on POSIX,
// FlushFileBuffers on Windows.
std::optional<QString> SyncData(QFileDevice& file);
// The folder's entries to the disk, so a rename or a new file survives a power cut. Windows
// has no such call for a folder: there it does nothing and succeeds.
std::optional<QString> SyncFolder(const QString& path);
// Whether the open file is the file that `path` names (the same file on the same volume).
bool IsSameFile(const QFileDevice& file, const QString& path);
// Ends this process at once, as a crash or a power cut would, with nothing flushed or
// cleaned up: SIGKILL on POSIX, TerminateProcess on Windows. For the tests' fault hook.
[[noreturn]] void KillThisProcess();

} // namespace mtbe::platform
