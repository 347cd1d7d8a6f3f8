#pragma once
// Small helpers shared by the screen tests: a pinned data folder, the worked-example
// carry-over file, the colour a box really shows, and answering a message box.

#include "storage/tankfiles.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace screentest {

inline QDateTime PinnedClock() {
    return QDateTime(QDate(2026, 12, 18), QTime(9, 30));
}

inline mtbe::DataFolder FolderAt(const QString& path) {
    return {path, PinnedClock};
}

// Copies a fixture (previous.txt: the worked example of four tanks) into a folder.
inline bool PutFixture(const QString& fixture, const QString& folder) {
    return QFile::copy(QStringLiteral(MTBE_FIXTURES "/") + fixture,
                       folder + QStringLiteral("/previous.txt"));
}

// The background as drawn, read near the right end of the box where no text stands.
inline QColor ShownBackground(QWidget* box) {
    const QImage image = box->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

template <class Widget> Widget* Child(const QWidget* parent, const QString& name) {
    auto* child = parent->findChild<Widget*>(name);
    if (!child)
        qFatal("no child named %s", qPrintable(name));
    return child;
}

// Watches for message boxes while the test runs code that opens them: each one seen is
// recorded and answered with the button captioned `answer`, after `onShown` has run.
class MessageAnswerer {
  public:
    explicit MessageAnswerer(QString answer, std::function<void()> onShown = {})
        : answer_(std::move(answer)), onShown_(std::move(onShown)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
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
                button->click();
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

} // namespace screentest
