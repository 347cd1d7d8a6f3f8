/*
 * Counts the calls to InjectedFault and makes a chosen run of them return an error or kill the
 * process. The plan and the count sit in one Armed shared by the whole process, which State fills
 * from the environment on first use and which Arm and Disarm overwrite.
 */
#include "storage/private/faultpoint.h"

#include "storage/private/platform.h"

#include <QByteArray>
#include <QList>

#include <cerrno>

namespace mtbe {

namespace {

struct Armed {
    int operation = 0;
    int error = 0;
    int times = 1;
    int count = 0;
};

int ErrorFromName(const QByteArray& name) {
    if (name == "ENOSPC")
        return ENOSPC;
    if (name == "EIO")
        return EIO;
    if (name == "EACCES")
        return EACCES;
    if (name == "kill")
        return faults::Kill;
    return 0;
}

Armed FromEnvironment() {
    const QByteArray spec = qgetenv("MTBE_FAULT_AT");
    if (spec.isEmpty())
        return {};
    const QList<QByteArray> parts = spec.split(':');
    bool operationOk = false;
    // Two parts mean one time. With three, toInt decides; with a single part this stays false and
    // the setting is refused.
    bool timesOk = parts.size() == 2;
    const int operation = parts.value(0).toInt(&operationOk);
    const int error = ErrorFromName(parts.value(1));
    const int times = parts.size() == 3 ? parts[2].toInt(&timesOk) : 1;
    if (!operationOk || operation < 1 || error == 0 || !timesOk || times < 1 || parts.size() > 3)
        qFatal("MTBE_FAULT_AT must be N:ENOSPC, N:EIO, N:EACCES or N:kill, optionally followed "
               "by :TIMES, not \"%s\"",
               spec.constData());
    return {operation, error, times, 0};
}

Armed& State() {
    static Armed armed = FromEnvironment();
    return armed;
}

} // namespace

int InjectedFault() {
    Armed& armed = State();
    ++armed.count;
    // With 5:EIO:2, calls 5 and 6 fail: 4 is still below 5, and 7 reaches 5 + 2. When nothing is
    // armed, calls are counted all the same.
    if (armed.operation == 0 || armed.count < armed.operation ||
        armed.count >= armed.operation + armed.times)
        return 0;
    if (armed.error == faults::Kill)
        platform::KillThisProcess();
    return armed.error;
}

namespace faults {

void Arm(int operation, int error, int times) {
    // The count restarts at 0, so `operation` is numbered from here, not from the start of the
    // program.
    State() = {operation, error, times, 0};
}

void Disarm() {
    State() = {};
}

int Count() {
    return State().count;
}

} // namespace faults

} // namespace mtbe
