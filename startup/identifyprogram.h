#pragma once
// Tells Qt, once the QApplication exists, which program this is: its name, version and
// organisation, the desktop entry that starts it (so that desktops, Wayland ones too, match
// window and menu entry), and the emblem as the icon of its windows.

#include "startup/programidentity.h"

namespace mtbe {

void IdentifyProgram(const ProgramIdentity& program);

} // namespace mtbe
