#include "storage/private/platform.h"

#include <QDir>
#include <QFileDevice>

#include <io.h>
#include <windows.h>

namespace mtbe::platform {

namespace {

// Qt hands out a C runtime descriptor; the system calls want the handle behind it.
HANDLE SystemHandle(const QFileDevice& file) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
}

bool Identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION& identity) {
    return handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &identity);
}

} // namespace

std::optional<QString> SyncData(QFileDevice& file) {
    if (!::FlushFileBuffers(SystemHandle(file)))
        return qt_error_string(static_cast<int>(::GetLastError()));
    return std::nullopt;
}

std::optional<QString> SyncFolder(const QString&) {
    return std::nullopt;
}

bool IsSameFile(const QFileDevice& file, const QString& path) {
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!Identify(SystemHandle(file), opened))
        return false;
    // Opened for no access at all, only to be identified, sharing everything with the writer.
    const HANDLE named =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION target{};
    const bool identified = Identify(named, target);
    if (named != INVALID_HANDLE_VALUE)
        ::CloseHandle(named);
    return identified && opened.dwVolumeSerialNumber == target.dwVolumeSerialNumber &&
           opened.nFileIndexHigh == target.nFileIndexHigh &&
           opened.nFileIndexLow == target.nFileIndexLow;
}

void KillThisProcess() {
    // The exit code of QProcess::kill(), which QProcess reports as a crash.
    constexpr UINT killed = 0xf291;
    ::TerminateProcess(::GetCurrentProcess(), killed);
    ::ExitProcess(killed); // not reached: a process cannot outlive its own termination
}

} // namespace mtbe::platform
