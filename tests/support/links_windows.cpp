#include "tests/support/links.h"

#include <QDir>

#include <windows.h>

namespace mtbe::test {

bool MakeHardLink(const QString& existing, const QString& name) {
    return ::CreateHardLinkW(QDir::toNativeSeparators(name).toStdWString().c_str(),
                             QDir::toNativeSeparators(existing).toStdWString().c_str(), nullptr);
}

bool MakeSymbolicLink(const QString& target, const QString& name) {
    // Without developer mode only an administrator may make one; the flag asks for no more.
    return ::CreateSymbolicLinkW(QDir::toNativeSeparators(name).toStdWString().c_str(),
                                 QDir::toNativeSeparators(target).toStdWString().c_str(),
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
}

} // namespace mtbe::test
