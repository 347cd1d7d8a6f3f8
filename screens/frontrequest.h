#pragma once
// A second start in a data folder brings the calculator that holds the folder to the front
// instead of telling the operator about a lock: the first listens on a local socket named from
// the folder's canonical path, the second asks it to come forward and ends. Only the user who
// runs the first can reach it. The Qt built for Windows has no network module: there the
// request is a window message of that name, sent to the first one's windows.

#include "storage/datafolder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace mtbe {

class FrontRequests {
  public:
    explicit FrontRequests(const DataFolder& folder);
    ~FrontRequests();

    // The first calculator: from now on each request runs `comeForward`.
    void listen(std::function<void()> comeForward);
    // A second start: true once the first, process `pid` of this PC, has answered that it
    // came forward; false when nothing answers within a few seconds.
    bool askToComeForward(qint64 pid) const;

    // The socket's name for the folder: the same for every path that leads to it.
    static QString NameFor(const DataFolder& folder);

  private:
    QString name_;
    std::unique_ptr<QObject> server_;
};

} // namespace mtbe
