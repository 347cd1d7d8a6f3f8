#pragma once

#include <QString>

namespace mtbe {

// The operating instructions that the help screen shows: lines ended by CR LF, the last too.
QString InstructionsText();

} // namespace mtbe
