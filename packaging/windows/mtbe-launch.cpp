// Starts mtbe-calculator or mtbe-history from the Start menu inside the operator's data
// folder, %LOCALAPPDATA%\MTBE Calculator, creating it when missing: both programs keep
// previous.txt and log.dat in the folder they are started in. The Windows twin of
// packaging/mtbe-launch; a shortcut's own start folder would be fixed at install time, for
// the installing user only, and Windows refuses a start folder that does not exist.
// Usage: mtbe-launch.exe mtbe-calculator|mtbe-history [argument...]
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace {

const wchar_t* const kTitle = L"MTBE Calculator";

int Fail(const std::wstring& what) {
    MessageBoxW(nullptr, what.c_str(), kTitle, MB_OK | MB_ICONERROR);
    return 1;
}

std::wstring SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text ? text : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r'))
        reason.pop_back();
    return reason;
}

// The folder this launcher sits in, where the installer put the programs beside it.
std::wstring OwnFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), path.size());
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L'\\'));
}

// One argument as the C runtime of the started program reads it back.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring program = count >= 2 ? arguments[1] : L"";
    if (program != L"mtbe-calculator" && program != L"mtbe-history")
        return Fail(L"Usage: mtbe-launch.exe mtbe-calculator|mtbe-history [argument...]");

    wchar_t* localAppData = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &localAppData)))
        return Fail(L"Windows does not name a local application data folder for this user, so "
                    L"there is no data folder. Start the program from a folder of your choice.");
    const std::wstring folder = std::wstring(localAppData) + L"\\MTBE Calculator";
    CoTaskMemFree(localAppData);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return Fail(L"The data folder " + folder + L" could not be created (" +
                    SystemReason(GetLastError()) +
                    L"). Make sure it can be created, then start "
                    L"the program again.");

    const std::wstring executable = OwnFolder() + L"\\" + program + L".exe";
    std::wstring commandLine = Quoted(executable);
    for (int i = 2; i < count; ++i)
        commandLine += L" " + Quoted(arguments[i]);
    LocalFree(arguments);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &started))
        return Fail(L"The program " + executable + L" could not be started (" +
                    SystemReason(GetLastError()) + L"). Install MTBE Calculator again.");
    // Waits, as the Linux launcher's exec does, so whoever started it sees the program's end
    // and its exit status.
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    return static_cast<int>(status);
}
