#include "startup/console.h"

#include <cstdio>

namespace mtbe {

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// POSIX streams are the terminal's or the redirection's, and never change the bytes.
void OpenStandardStreams() {}

void WriteMessage(const QString& message, bool error) {
    std::fputs(message.toLocal8Bit().constData(), error ? stderr : stdout);
}

void TellBeforeWindow(const ProgramIdentity&, const QString& message, bool error) {
    WriteMessage(message, error);
}

} // namespace mtbe
