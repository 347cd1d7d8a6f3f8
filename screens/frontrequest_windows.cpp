#include "screens/frontrequest.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace mtbe {

namespace {

// The Qt built for Windows has no local sockets. The request is a window message registered
// under the folder's socket name, sent to the first calculator's windows; the one that came
// forward answers with this value, every other window with 0.
constexpr LRESULT CameForward = 1;
// A calculator busy with a print answers once it is done; one that does not answer in this
// time is taken to hang, and the operator is told.
constexpr UINT AnswerBoundMs = 5000;

UINT MessageNamed(const QString& name) {
    return ::RegisterWindowMessageW(name.toStdWString().c_str());
}

// Runs `comeForward` for each request that reaches a window of this program.
class Listener : public QObject, public QAbstractNativeEventFilter {
  public:
    Listener(UINT request, std::function<void()> comeForward)
        : request_(request), comeForward_(std::move(comeForward)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Listener() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG" || static_cast<MSG*>(message)->message != request_)
            return false;
        comeForward_();
        *result = CameForward;
        return true;
    }

  private:
    UINT request_;
    std::function<void()> comeForward_;
};

struct Asking {
    DWORD pid;
    UINT request;
    bool cameForward = false;
};

BOOL CALLBACK AskWindow(HWND window, LPARAM asking) {
    auto* ask = reinterpret_cast<Asking*>(asking);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid != ask->pid)
        return TRUE;
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutW(window, ask->request, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                              AnswerBoundMs, &answer) == 0)
        // A window that does not answer in time stands for the whole program.
        return ::GetLastError() != ERROR_TIMEOUT;
    ask->cameForward = answer == CameForward;
    return !ask->cameForward;
}

} // namespace

void FrontRequests::listen(std::function<void()> comeForward) {
    server_ = std::make_unique<Listener>(MessageNamed(name_), std::move(comeForward));
}

bool FrontRequests::askToComeForward(qint64 pid) const {
    // Windows lets a program take the foreground only when the one in front allows it: this
    // start, which the operator has just made.
    ::AllowSetForegroundWindow(static_cast<DWORD>(pid));
    Asking asking{static_cast<DWORD>(pid), MessageNamed(name_)};
    ::EnumWindows(AskWindow, reinterpret_cast<LPARAM>(&asking));
    return asking.cameForward;
}

} // namespace mtbe
