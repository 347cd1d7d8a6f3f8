#pragma once
// Other names for a file, as operators and backup tools make them: a hard link (one file, two
// names) and a symbolic link (a name that leads to another). One .cpp per system. False
// when the file system cannot make one.

#include <QString>

namespace mtbe::test {

bool MakeHardLink(const QString& existing, const QString& name);
bool MakeSymbolicLink(const QString& target, const QString& name);

} // namespace mtbe::test
