#pragma once
// The programs' seam to the system for their command line and standard streams, before any
// window exists: one .cpp per system.

#include <QStringList>

namespace mtbe {

// argv without the program's name, as text. Windows hands argv over in its ANSI code page,
// which loses a file name outside it: there the wide command line is read instead.
QStringList ArgumentsOf(int argc, char* argv[]);

// Makes standard output and error reach the console the program was started from and carry
// the bytes as written. A Windows program with windows has no console of its own: where a
// stream is not redirected, it writes to its parent's. And Windows' C runtime would write each
// LF as CR LF, making the CSV's own CR LF a CR CR LF.
void OpenStandardStreams();

} // namespace mtbe
