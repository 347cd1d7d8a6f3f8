#pragma once
// The programs' seam to the system for their command line and standard streams, before any
// window exists: one .cpp per system.

#include "startup/programidentity.h"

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

// A message on standard output, or for an error on standard error, as LF-ended lines.
void WriteMessage(const QString& message, bool error);

// The program's last word before it ends without a window (its help, its version, a mistake
// in its arguments, a start that cannot go on): on standard output, or for an error on
// standard error, as LF-ended lines. On Windows, where that stream reaches no one (a start
// from Explorer or a shortcut has no console, and the stream is not redirected), it shows in a
// message box as well, titled with the program's name.
void TellBeforeWindow(const ProgramIdentity& program, const QString& message, bool error);

} // namespace mtbe
