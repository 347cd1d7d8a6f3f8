#pragma once
// The tests' seam to this machine's own Linux tools (poppler, tesseract): one .cpp per system.
// A Windows build's tests run under wine, which starts a Linux program only by its path,
// hands it the arguments as written and cannot wait for it: there a shell waits for the tool
// and leaves its output, errors and status in files.

#include "tests/support/programrun.h"

#include <QString>
#include <QStringList>

namespace mtbe::test {

// Runs the program at `path` on this machine (such as /usr/bin/pdftotext) to its end; paths
// among the arguments are HostPath's.
ProgramRun RunHostTool(const QString& path, const QStringList& arguments);
// A file of this system, by the path this machine's own programs read it at.
QString HostPath(const QString& path);

} // namespace mtbe::test
