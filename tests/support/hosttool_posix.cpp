/*
 * Hands everything to RunProgram unchanged, since tests and tools here share one file system.
 */
#include "tests/support/hosttool.h"

namespace mtbe::test {

ProgramRun RunHostTool(const QString& path, const QStringList& arguments) {
    return RunProgram(path, arguments);
}

QString HostPath(const QString& path) {
    return path;
}

} // namespace mtbe::test
