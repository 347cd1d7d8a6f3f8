#pragma once
// A file system mounted for as long as a test needs it, and filled to the last byte: the full
// disks and read-only folders that operators meet. Mounting needs root; a test that cannot
// mount skips with the reason.

#include "tests/support/programrun.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace mtbe::test {

class Mount {
  public:
    // Runs mount with `arguments` and `target` last, such as {"-t", "tmpfs", "-o",
    // "size=64k", "tmpfs"} or {"--bind", source}.
    Mount(const QStringList& arguments, const QString& target) : target_(target) {
        const ProgramRun mount =
            RunProgram(QStringLiteral("mount"), arguments + QStringList{target});
        mounted_ = mount.exitCode == 0;
        failure_ = QString::fromLocal8Bit(mount.errors).trimmed();
    }
    // Undone however the test ends; lazily when the mount is still busy.
    ~Mount() {
        if (mounted_ && RunProgram(QStringLiteral("umount"), {target_}).exitCode != 0)
            RunProgram(QStringLiteral("umount"), {QStringLiteral("-l"), target_});
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool mounted() const { return mounted_; }
    QString failure() const { return failure_; }

  private:
    QString target_;
    bool mounted_ = false;
    QString failure_;
};

// Writes a filler file at `path` until the file system refuses another byte.
inline void FillUp(const QString& path) {
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY2(file >= 0, qPrintable(path));
    const QByteArray chunk(512, 'x');
    while (::write(file, chunk.constData(), chunk.size()) > 0) {
    }
    while (::write(file, chunk.constData(), 1) > 0) {
    }
    ::close(file);
}

// The same, then gives `room` bytes back: a write larger than that is taken in part before
// the file system refuses the rest.
inline void FillUpLeaving(const QString& path, qint64 room) {
    FillUp(path);
    QFile filler(path);
    QVERIFY2(filler.resize(filler.size() - room), qPrintable(filler.errorString()));
}

} // namespace mtbe::test
