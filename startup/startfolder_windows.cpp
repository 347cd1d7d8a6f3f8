/*
 * Compares the working directory with the executable's folder, the Windows folder and the system
 * folder, and on a match moves the process into a folder under the user's local application data.
 * Folders are compared by the identity Windows reports, not by spelling. When the working
 * directory cannot be identified, the process stays where it is. The working directory belongs to
 * the whole process, so relative file names lead to the data folder only after LeaveProgramFolder
 * has run.
 */
#include "startup/startfolder.h"

#include "startup/programidentity.h"

#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>

#include <algorithm>
#include <string>

namespace mtbe {

namespace {

const QString DataFolderName = QString::fromLatin1(CalculatorProgram.title);

// What one of the length-taking calls fills in, grown until it fits.
template <typename Fill> std::wstring Filled(Fill fill) {
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0)
            return {};
        // A length equal to the size means a truncated path from GetModuleFileNameW; the folder
        // calls return the size they need, terminator included. With 260 characters, a truncated
        // module path gives 260 and the next try has 520; a folder needing 700 gets 700, then
        // reports 699 and fits.
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(std::max<std::size_t>(length, text.size() * 2));
    }
}

std::wstring ExecutableFolder() {
    const std::wstring path =
        Filled([](wchar_t* text, DWORD size) { return ::GetModuleFileNameW(nullptr, text, size); });
    return path.substr(0, path.find_last_of(L'\\'));
}

// One folder can be written many ways (letter case, short 8.3 names, a trailing backslash, a
// link to it): the volume and the file index Windows gives its handle tell it apart.
struct FolderIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> IdentityOf(const std::wstring& folder) {
    // Filled gives an empty text when its call fails, so that failure ends here as an unknown
    // identity.
    if (folder.empty())
        return std::nullopt;
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder; no access right is needed to ask about it.
    const HANDLE handle =
        ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(handle, &information);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return FolderIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                          information.nFileIndexLow};
}

bool StartedInProgramFolder() {
    const std::optional<FolderIdentity> current = IdentityOf(
        Filled([](wchar_t* text, DWORD size) { return ::GetCurrentDirectoryW(size, text); }));
    // Two empty optionals compare equal: without this return, an unknown working directory would
    // match any folder below that is unknown too.
    if (!current)
        return false;
    for (const std::wstring& folder :
         {ExecutableFolder(), Filled(::GetWindowsDirectoryW), Filled(::GetSystemDirectoryW)})
        if (IdentityOf(folder) == current)
            return true;
    return false;
}

QString FromWide(const std::wstring& text) {
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<QString> LeaveProgramFolder() {
    if (!StartedInProgramFolder())
        return std::nullopt;
    // Windows wants this freed whether the call succeeds or fails, hence a CoTaskMemFree on both
    // paths, on success only after the text is copied.
    wchar_t* localAppData = nullptr;
    if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr,
                                      &localAppData))) {
        ::CoTaskMemFree(localAppData);
        return QStringLiteral(
                   "Windows names no local application data folder for this user, so there is "
                   "no data folder for previous.txt and log.dat. Start %1 from a shortcut whose "
                   "\"Start in\" is the folder that holds them.")
            .arg(DataFolderName);
    }
    const std::wstring folder = std::wstring(localAppData) + L'\\' + DataFolderName.toStdWString();
    ::CoTaskMemFree(localAppData);
    // An existing folder is the normal case from the second start on. A plain file of that name
    // also passes the first test, but then entering it fails.
    const bool entered =
        (::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) &&
        ::SetCurrentDirectoryW(folder.c_str());
    if (!entered) {
        // Read before the message is built, since later calls may overwrite the last error.
        const int error = static_cast<int>(::GetLastError());
        return QStringLiteral("The data folder %1 could not be made or opened (%2). Make sure "
                              "your user account may create it, then start %3 again.")
            .arg(FromWide(folder), qt_error_string(error), DataFolderName);
    }
    return std::nullopt;
}

} // namespace mtbe
