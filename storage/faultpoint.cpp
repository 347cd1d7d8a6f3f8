#include "faultpoint.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>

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
    const qsizetype colon = spec.indexOf(':');
    if (colon < 0)
        return {};
    bool ok = false;
    const int operation = spec.left(colon).toInt(&ok);
    const int error = ErrorFromName(spec.mid(colon + 1));
    if (!ok || operation < 1 || error == 0)
        qFatal("MTBE_FAULT_AT must be N:ENOSPC, N:EIO, N:EACCES or N:kill, not \"%s\"",
               spec.constData());
    return {operation, error, 1, 0};
}

Armed& State() {
    static Armed armed = FromEnvironment();
    return armed;
}

} // namespace

int InjectedFault() {
    Armed& armed = State();
    ++armed.count;
    if (armed.operation == 0 || armed.count < armed.operation ||
        armed.count >= armed.operation + armed.times)
        return 0;
    if (armed.error == faults::Kill)
        raise(SIGKILL);
    return armed.error;
}

namespace faults {

void Arm(int operation, int error, int times) {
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
