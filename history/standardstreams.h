#pragma once
// The program's seam to the system for standard output and error: one .cpp per system.

namespace mtbe {

// Makes standard output and error carry the bytes as written. The CSV ends its lines with
// CR LF itself; Windows' C runtime would otherwise write each LF as CR LF, giving CR CR LF.
void UseBinaryStandardStreams();

} // namespace mtbe
