// The floor for the exit save: a maximized window with one button whose click writes the bytes
// "Exit Program" writes, with the same flushing and syncing, and ends the program. Run in the
// data folder.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The carry-over file of a typical run: four lines, 78 bytes.
constexpr char CarryOver[] = "\"Regular 1\",\"0.00\",0\r\n"
                             "\"Premium\",\"1.00\",1\r\n"
                             "\"Mid-grade\",\"1.00\",-3\r\n"
                             "\"\",\"0.00\",0\r\n";
constexpr qint64 CarryOverSize = sizeof(CarryOver) - 1;
static_assert(CarryOverSize == 78);
constexpr qint64 RecordSize = 52;
constexpr int RecordCount = 4;

bool flushAndSync(QFileDevice& file) {
    return file.flush() && ::fdatasync(file.handle()) == 0;
}

// The rename of previous.txt reaches the disk only with the folder's entries.
bool syncFolder() {
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0) {
        ::close(folder);
    }
    return synced;
}

// One record, with log.dat opened and closed around it as the real save does.
bool appendRecord(const QByteArray& record) {
    QFile log(QStringLiteral("log.dat"));
    return log.open(QIODevice::ReadWrite) && log.seek(log.size()) &&
           log.write(record) == record.size() && flushAndSync(log);
}

bool save() {
    const QByteArray record(RecordSize, '\x01');
    for (int tank = 0; tank < RecordCount; ++tank) {
        if (!appendRecord(record)) {
            return false;
        }
    }
    QSaveFile carryOver(QStringLiteral("previous.txt"));
    if (!carryOver.open(QIODevice::WriteOnly) ||
        carryOver.write(CarryOver, CarryOverSize) != CarryOverSize || !flushAndSync(carryOver)) {
        carryOver.cancelWriting();
        return false;
    }
    return carryOver.commit() && syncFolder();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("savebaseline"));
    // Where "Exit Program" sits on the calculation screen, so a click repaints as little here.
    auto* exitButton = new QPushButton(QStringLiteral("Exit Program"), &window);
    exitButton->setGeometry(464, 40, 121, 18);
    QObject::connect(exitButton, &QPushButton::clicked, &app, [&app] { app.exit(save() ? 0 : 1); });
    window.showMaximized();
    return app.exec();
}
