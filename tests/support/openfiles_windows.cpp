/*
 * Opens the file with no sharing allowed; a sharing violation means some handle, in this process
 * or another, is still open.
 */
#include "tests/support/openfiles.h"

#include <QDir>

#include <windows.h>

namespace mtbe::test {

bool IsHeldOpen(const QString& path) {
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE alone = ::CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Other errors, such as a missing file, count as not held.
    if (alone == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(alone);
    return false;
}

} // namespace mtbe::test
