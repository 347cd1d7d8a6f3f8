#include "startup/sessionend.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace mtbe {

void WatchSessionEnd(QGuiApplication& application, SessionEndHandler end) {
    // Direct: the session manager's answer is the state this handler leaves the manager in.
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, &application,
        [end](QSessionManager& manager) {
            end([&manager] {
                if (!manager.allowsInteraction())
                    return false;
                manager.cancel();
                return true;
            });
            manager.release();
        },
        Qt::DirectConnection);
    WatchTerminationSignals(application, [end] { end({}); });
}

} // namespace mtbe
