#pragma once
// Lock files of the data folder as a calculator on another PC leaves them, laid down by hand
// with the time stamp of their last renewal.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <chrono>

namespace mtbe::test {

// The lines QLockFile writes, of calculator `pid` on the PC `host` with machine id `machine`.
inline QByteArray LockOf(qint64 pid, const QByteArray& host,
                         const QByteArray& machine = "0123456789abcdef0123456789abcdef") {
    return QByteArray::number(pid) + "\nmtbe-calculator\n" + host + "\n" + machine +
           "\nboot-of-that-pc\n";
}

// Sets the file's time stamp to `age` ago (ahead, for a negative age).
inline bool Age(QFile& file, std::chrono::seconds age) {
    return file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age.count()),
                            QFileDevice::FileModificationTime);
}

// The same for a lock file a FolderLock holds: on Windows its handle lets no other one write
// the file, so the time is set through a handle that writes attributes only, as the renewal's.
// One .cpp per system.
bool Age(const QString& name, std::chrono::seconds age);

// Writes a lock file last renewed `age` ago.
inline bool PutLock(const QString& name, const QByteArray& content, std::chrono::seconds age) {
    QFile file(name);
    // Flushed first: a write after the time stamp would stamp the file anew.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.flush() && Age(file, age);
}

} // namespace mtbe::test
