#pragma once
// A program run to its end, as the tests of the save probe, of mtbe-history and of the system's
// tools run them: what it printed, and how it ended.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace mtbe::test {

struct ProgramRun {
    bool finished = false; // it ended within two minutes
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1; // -1 unless it ended normally
    QByteArray output;
    QByteArray errors; // standard error, or why it did not run to its end
};

struct ProgramPlace {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString workingDirectory; // empty: this process's
};

inline ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                             const ProgramPlace& place = {}) {
    QProcess process;
    process.setProcessEnvironment(place.environment);
    process.setWorkingDirectory(place.workingDirectory);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {false, QProcess::CrashExit, -1, process.readAllStandardOutput(),
                "did not finish: " + process.errorString().toUtf8()};
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    return {true, process.exitStatus(), normal ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// This process's environment with one variable set, such as MTBE_FAULT_AT.
inline ProgramPlace WithVariable(const QString& name, const QString& value) {
    ProgramPlace place;
    place.environment.insert(name, value);
    return place;
}

} // namespace mtbe::test
