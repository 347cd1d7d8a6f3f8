#include "storage/private/fileops.h"

#include "storage/private/faultpoint.h"
#include "storage/private/platform.h"

#include <QFile>
#include <QSaveFile>

namespace mtbe::fileops {

namespace {

Failure Injected() {
    if (const int error = InjectedFault())
        return qt_error_string(error);
    return std::nullopt;
}

} // namespace

Failure Open(QFileDevice& file, QIODevice::OpenMode mode) {
    if (auto fault = Injected())
        return fault;
    if (!file.open(mode))
        return file.errorString();
    return std::nullopt;
}

Failure ReadWhole(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return std::nullopt;
}

Failure Write(QFileDevice& file, const QByteArray& bytes) {
    if (auto fault = Injected())
        return fault;
    // A short write gives no reason; writing the rest makes the system say why.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written < 0)
            return file.errorString();
        if (written == 0)
            return QStringLiteral("only %1 of %2 bytes written").arg(done).arg(bytes.size());
        done += written;
    }
    return std::nullopt;
}

Failure SyncData(QFileDevice& file) {
    if (auto fault = Injected())
        return fault;
    return platform::SyncData(file);
}

Failure Commit(QSaveFile& file) {
    if (auto fault = Injected())
        return fault;
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

Failure Resize(const QString& path, qint64 length) {
    if (auto fault = Injected())
        return fault;
    QFile file(path);
    if (!file.resize(length))
        return file.errorString();
    return std::nullopt;
}

Failure Remove(const QString& path) {
    if (auto fault = Injected())
        return fault;
    QFile file(path);
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

Failure SyncFolder(const QString& path) {
    if (auto fault = Injected())
        return fault;
    return platform::SyncFolder(path);
}

} // namespace mtbe::fileops
