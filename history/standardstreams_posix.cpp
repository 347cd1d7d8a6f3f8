#include "history/standardstreams.h"

namespace mtbe {

// POSIX streams never change the bytes.
void UseBinaryStandardStreams() {}

} // namespace mtbe
