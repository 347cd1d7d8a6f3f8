#include "startup/runningprogram.h"

#include <QString>

#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>
#include <shobjidl.h>

namespace mtbe {

namespace {

// In the Global namespace, so that an installer sees a program that another user runs on the
// same PC; that user may then open it too, to hold it as well, but do nothing else with it.
void HoldRunningMutex() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1, &descriptor, nullptr))
        descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const std::wstring name = L"Global\\" + QString::fromLatin1(RunningMutexName).toStdWString();
    // Never closed: the handle goes with the process. A program that cannot make it still
    // runs; only the installer's check misses it then.
    ::CreateMutexExW(descriptor ? &attributes : nullptr, name.c_str(), 0, SYNCHRONIZE);
    ::LocalFree(descriptor);
}

} // namespace

void RegisterRunningProgram(const ProgramIdentity& program) {
    ::SetCurrentProcessExplicitAppUserModelID(
        QString::fromLatin1(program.desktopId).toStdWString().c_str());
    HoldRunningMutex();
}

} // namespace mtbe
