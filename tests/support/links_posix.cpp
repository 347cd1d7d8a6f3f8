/*
 * Makes both kinds of link with the bare POSIX calls, names in the file system's own encoding; a
 * `name` already taken gives false.
 */
#include "tests/support/links.h"

#include <QFile>

#include <unistd.h>

namespace mtbe::test {

bool MakeHardLink(const QString& existing, const QString& name) {
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) ==
           0;
}

bool MakeSymbolicLink(const QString& target, const QString& name) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) ==
           0;
}

} // namespace mtbe::test
