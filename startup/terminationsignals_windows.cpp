#include "startup/sessionend.h"

namespace mtbe {

// A Windows program with windows is told of the session's end by the session manager alone.
void WatchTerminationSignals(QGuiApplication&, std::function<void()>) {}

} // namespace mtbe
