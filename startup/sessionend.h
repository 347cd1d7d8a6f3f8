#pragma once
// The end of the desktop session reaches the program two ways: the session manager asks it to
// save its work (log off and shutdown on Windows, a session manager on Linux), and on Linux a
// kill, the closed terminal or Ctrl+C sends SIGTERM, SIGHUP or SIGINT. Either way `end` runs on
// the event loop, never inside a signal handler, one request at a time.

#include <functional>

class QGuiApplication;

namespace mtbe {

// mayAskOperator: true when the operator may be asked now, and then the session's end is held
// back (cancelled where the platform allows it); a signal gives an empty one.
using SessionEndHandler = std::function<void(const std::function<bool()>& mayAskOperator)>;

void WatchSessionEnd(QGuiApplication& application, SessionEndHandler end);

// The signals part, one file per system: on Windows no signal ends a window program.
void WatchTerminationSignals(QGuiApplication& application, std::function<void()> end);

} // namespace mtbe
