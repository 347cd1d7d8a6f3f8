#include "tests/support/links.h"

#include <QDir>
#include <QFile>

#include <string>

#include <windows.h>

namespace mtbe::test {

bool MakeHardLink(const QString& existing, const QString& name) {
    return ::CreateHardLinkW(QDir::toNativeSeparators(name).toStdWString().c_str(),
                             QDir::toNativeSeparators(existing).toStdWString().c_str(), nullptr);
}

bool MakeSymbolicLink(const QString& target, const QString& name) {
    const std::wstring native = QDir::toNativeSeparators(name).toStdWString();
    // Without developer mode only an administrator may make one; the flag asks for no more.
    if (!::CreateSymbolicLinkW(native.c_str(),
                               QDir::toNativeSeparators(target).toStdWString().c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    // Wine reports success yet makes a name that is no reparse point, which no Windows
    // program sees as a link: that is no link to test with.
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    QFile::remove(name);
    return false;
}

} // namespace mtbe::test
