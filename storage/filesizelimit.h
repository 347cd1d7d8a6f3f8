#pragma once
// A write past the file-size limit (ulimit -f) ends a POSIX process with SIGXFSZ half-way
// through its bytes, with no message. After this it fails with "File too large" instead, and
// is told like any other failed write. Storage does it before it writes a file; a program
// that writes to standard output itself calls it first.

namespace mtbe {

void FailWritesBeyondTheSizeLimit();

} // namespace mtbe
