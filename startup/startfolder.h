#pragma once
// Where a program started by Windows' shell works. Explorer, a taskbar pin and the Start menu
// start a program in the folder of its own executable, some launchers in the Windows folder or
// system32: no place for a station's files (an installed program's folder is not the
// operator's to write, and a second previous.txt there would hide the real one). Both programs
// then work in the operator's data folder, %LOCALAPPDATA%\MTBE Calculator. Started in any
// other folder (a shortcut's own "Start in", a Command Prompt) they work where they start, as
// on Linux, where this does nothing.

#include <QString>

#include <optional>

namespace mtbe {

// Makes the data folder, created when missing, the working directory where the program was
// started in one of those folders. Gives the message for the operator when that fails.
std::optional<QString> LeaveProgramFolder();

} // namespace mtbe
