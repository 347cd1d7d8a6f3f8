/*
 * Sets a file's modification time through a handle that asks for attribute writes alone and shares
 * everything, so it can open beside one already held.
 */
#include "tests/support/lockfiles.h"

#include <QDir>

#include <windows.h>

namespace mtbe::test {

bool Age(const QString& name, std::chrono::seconds age) {
    const HANDLE handle =
        ::CreateFileW(QDir::toNativeSeparators(name).toStdWString().c_str(), FILE_WRITE_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A FILETIME counts 100 ns steps.
    ULARGE_INTEGER at;
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    at.LowPart = now.dwLowDateTime;
    at.HighPart = now.dwHighDateTime;
    // Signed, so a negative age moves the stamp ahead: 60 takes 600'000'000 steps off now, -60
    // adds as many.
    at.QuadPart = static_cast<ULONGLONG>(static_cast<LONGLONG>(at.QuadPart) -
                                         static_cast<LONGLONG>(age.count()) * 10'000'000);
    const FILETIME then{at.LowPart, at.HighPart};
    // The null pointers leave the creation and access times as they are.
    const bool set = ::SetFileTime(handle, nullptr, nullptr, &then);
    ::CloseHandle(handle);
    return set;
}

} // namespace mtbe::test
