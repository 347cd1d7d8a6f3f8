/*
 * Runs a Linux tool from a Windows program under wine by starting a detached /bin/sh, which runs
 * the tool and leaves its output, errors and exit status in a temporary folder. The caller polls
 * for the status file, then builds the ProgramRun from all three. Paths cross over through two
 * functions that wine adds to kernel32: DosPath for the shell to start, HostPath for the files the
 * shell writes.
 */
#include "tests/support/hosttool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtGlobal>

#include <windows.h>

namespace mtbe::test {

namespace {

// Wine's own functions between its drive letters and this machine's folders.
template <typename Function> Function WineFunction(const char* name) {
    const auto function = reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), name)));
    if (!function)
        qFatal("%s is missing: the Windows tests run under wine only", name);
    return function;
}

QString DosPath(const QString& hostPath) {
    using ToDos = wchar_t*(CDECL*)(const char*);
    wchar_t* dos = WineFunction<ToDos>("wine_get_dos_file_name")(QFile::encodeName(hostPath));
    const QString path = QString::fromWCharArray(dos);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return path;
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ProgramRun RunHostTool(const QString& path, const QStringList& arguments) {
    QTemporaryDir work;
    const QString output = work.filePath(QStringLiteral("output"));
    const QString errors = work.filePath(QStringLiteral("errors"));
    const QString status = work.filePath(QStringLiteral("status"));
    // The status file appears whole, by a rename, once the tool has ended.
    const QString script =
        QStringLiteral("out=$1 err=$2 status=$3; shift 3; \"$@\" >\"$out\" 2>\"$err\"; "
                       "echo $? >\"$status.part\" && mv \"$status.part\" \"$status\"");
    // The word after the script becomes $0, so the three files are $1 to $3; after "shift 3", "$@"
    // is the tool's path and its arguments, spaces intact.
    const QStringList shell =
        QStringList{
            QStringLiteral("-c"), script, QStringLiteral("sh"), HostPath(output), HostPath(errors),
            HostPath(status),     path} +
        arguments;
    if (!QProcess::startDetached(DosPath(QStringLiteral("/bin/sh")), shell))
        return {false, QProcess::CrashExit, -1, {}, "/bin/sh did not start"};
    // Two minutes, in milliseconds; a detached process gives no handle to wait on, hence the
    // polling.
    const QDeadlineTimer deadline(120000);
    while (!QFileInfo::exists(status)) {
        if (deadline.hasExpired())
            return {false, QProcess::CrashExit, -1, Contents(output), "did not finish"};
        QThread::msleep(20);
    }
    // The shell reports a tool killed by a signal as 128 plus its number, so signal 11 arrives
    // here as exit code 139, still with NormalExit. The files are read before `work` goes out of
    // scope and deletes them.
    return {true, QProcess::NormalExit, Contents(status).trimmed().toInt(), Contents(output),
            Contents(errors)};
}

QString HostPath(const QString& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const std::wstring native =
        QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
    char* unix = WineFunction<ToUnix>("wine_get_unix_file_name")(native.c_str());
    const QString hostPath = QString::fromLocal8Bit(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return hostPath;
}

} // namespace mtbe::test
