/*
 * Reads the command line as wide text and brings messages to a redirected stream, the parent's
 * console or, failing both, a message box. WriteMessage() opens the streams itself, so it needs no
 * earlier call.
 */
#include "startup/console.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace mtbe {

namespace {

// A stream the program was given: redirected to a file or a pipe.
bool Given(DWORD stream) {
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

QStringList ArgumentsOf(int argc, char* argv[]) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    QStringList arguments;
    if (wide == nullptr) {
        // Out of memory for the copy: the ANSI arguments are better than none.
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return arguments;
    }
    for (int i = 1; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    ::LocalFree(wide);
    return arguments;
}

void OpenStandardStreams() {
    const bool output = Given(STD_OUTPUT_HANDLE);
    const bool errors = Given(STD_ERROR_HANDLE);
    // Just the missing streams are reopened: with output sent to a file, errors still go to the
    // console. Attaching fails when the parent has no console, and the streams then stay as they
    // are.
    if ((!output || !errors) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output)
            std::freopen("CONOUT$", "w", stdout);
        if (!errors)
            std::freopen("CONOUT$", "w", stderr);
    }
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

void WriteMessage(const QString& message, bool error) {
    OpenStandardStreams();
    std::FILE* stream = error ? stderr : stdout;
    std::fputs(message.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void TellBeforeWindow(const ProgramIdentity& program, const QString& message, bool error) {
    // Asked before WriteMessage(), which may attach a console and reopen the stream, after which
    // it could pass for a redirected one.
    const bool redirected = Given(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    WriteMessage(message, error);
    // Asked after WriteMessage(), so a console window it has just attached counts as having shown
    // the message.
    if (redirected || ::GetConsoleWindow() != nullptr)
        return;
    const std::wstring text = message.trimmed().toStdWString();
    const std::wstring title = QString::fromLatin1(program.title).toStdWString();
    ::MessageBoxW(nullptr, text.c_str(), title.c_str(),
                  MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace mtbe
