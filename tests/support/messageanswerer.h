#pragma once
// Answers the message boxes that the code under test opens, as an operator would: the modal
// boxes wait for an answer, so a test that meets one unanswered hangs instead of failing.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace mtbe::test {

// Watches for message boxes while it lives: each one seen is recorded and answered with the
// button captioned `answer` ("OK", "Yes", "Try Again"), after `onShown` has run.
class MessageAnswerer {
  public:
    explicit MessageAnswerer(QString answer, std::function<void()> onShown = {})
        : answer_(std::move(answer)), onShown_(std::move(onShown)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
        ++waiting();
    }
    ~MessageAnswerer() { --waiting(); }
    MessageAnswerer(const MessageAnswerer&) = delete;
    MessageAnswerer& operator=(const MessageAnswerer&) = delete;

    // How many answerers wait for boxes now.
    static int& waiting() {
        static int count = 0;
        return count;
    }

    QStringList texts;
    QList<bool> parentVisible; // was the box's parent window showing when the box came up

  private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts << box->text();
        parentVisible << (box->parentWidget() && box->parentWidget()->isVisible());
        if (onShown_)
            onShown_();
        for (QAbstractButton* button : box->buttons()) {
            if (QString(button->text()).remove(QLatin1Char('&')) == answer_) {
                button->click(); // the static functions read the button clicked
                return;
            }
        }
        qWarning("message box has no button %s", qPrintable(answer_));
        box->reject();
    }

    QString answer_;
    std::function<void()> onShown_;
    QTimer timer_;
};

// Fails the running test at once, with the box's text, when a message box comes up that no
// MessageAnswerer waits for, and closes it: left alone, the modal box would keep the test
// waiting until ctest kills it. A suite of the screens holds one for as long as it runs.
class UnexpectedBoxGuard {
  public:
    UnexpectedBoxGuard() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(50);
    }

  private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || MessageAnswerer::waiting() > 0)
            return;
        const QByteArray text =
            ("a message box the test did not expect: " + box->windowTitle() + ": " + box->text())
                .toUtf8();
        box->reject();
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    }

    QTimer timer_;
};

} // namespace mtbe::test
