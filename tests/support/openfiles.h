#pragma once
// Whether a file is still held open: what a forgotten close leaves behind. One .cpp per
// system: Linux lists this process's descriptors, Windows refuses a file that is open
// elsewhere to an open that shares nothing.

#include <QString>

namespace mtbe::test {

bool IsHeldOpen(const QString& path);

} // namespace mtbe::test
