/*
 * Gives callers the same function on POSIX systems, without effect.
 */
#include "startup/runningprogram.h"

namespace mtbe {

void RegisterRunningProgram(const ProgramIdentity&) {}

} // namespace mtbe
