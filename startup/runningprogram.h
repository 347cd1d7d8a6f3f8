#pragma once
// A running program as Windows' shell and installer see it. Its explicit AppUserModelID, the
// one its Start-menu entry carries too, makes a taskbar pin made from its window start it as
// that entry does. And while it runs it holds a named mutex that the installer and the
// uninstaller look for: files in use cannot be replaced, so they ask for both programs to be
// closed first. Linux has neither; there this does nothing.

#include "startup/programidentity.h"

namespace mtbe {

// Call once, before any window exists; what it holds lasts until the process ends.
void RegisterRunningProgram(const ProgramIdentity& program);

} // namespace mtbe
