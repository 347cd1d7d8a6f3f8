#include "startup/console.h"

namespace mtbe {

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// POSIX streams are the terminal's or the redirection's, and never change the bytes.
void OpenStandardStreams() {}

} // namespace mtbe
