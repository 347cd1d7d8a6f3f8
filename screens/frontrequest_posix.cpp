#include "screens/frontrequest.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace mtbe {

namespace {

constexpr QByteArrayView Request = "come forward\n";
constexpr QByteArrayView Answer = "came forward\n";
// A calculator busy with a print answers once it is done; one that does not answer in this
// time is taken to hang, and the operator is told.
constexpr int AnswerBoundMs = 5000;

} // namespace

void FrontRequests::listen(std::function<void()> comeForward) {
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // This calculator holds the folder's lock: a socket of the name is one a crash left.
    if (!server->listen(name_) && server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name_);
        server->listen(name_);
    }
    QLocalServer* listening = server.get();
    QObject::connect(listening, &QLocalServer::newConnection, listening, [listening, comeForward] {
        while (QLocalSocket* caller = listening->nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            QObject::connect(caller, &QLocalSocket::readyRead, caller, [caller, comeForward] {
                if (!caller->canReadLine())
                    return;
                if (caller->readLine(Request.size() + 1) == Request) {
                    comeForward();
                    caller->write(Answer.data(), Answer.size());
                }
                caller->disconnectFromServer();
            });
        }
    });
    server_ = std::move(server);
}

// The answer is awaited in an event loop of its own, so a calculator of this same process
// (the tests' first one) can answer too. The socket's name finds the first; its process id
// is not needed.
bool FrontRequests::askToComeForward(qint64) const {
    QLocalSocket socket;
    QEventLoop waiting;
    bool cameForward = false;
    QObject::connect(&socket, &QLocalSocket::readyRead, &waiting, [&] {
        if (!socket.canReadLine())
            return;
        cameForward = socket.readLine(Answer.size() + 1) == Answer;
        waiting.quit();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &waiting, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &waiting, &QEventLoop::quit);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &waiting, &QEventLoop::quit);
    socket.connectToServer(name_);
    if (socket.state() == QLocalSocket::UnconnectedState)
        return false;
    socket.write(Request.data(), Request.size());
    bound.start(AnswerBoundMs);
    waiting.exec();
    return cameForward;
}

} // namespace mtbe
