/*
 * Changes the mode of the descriptors beneath stdout and stderr, whoever writes through them.
 */
#include "history/standardstreams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace mtbe {

void UseBinaryStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace mtbe
