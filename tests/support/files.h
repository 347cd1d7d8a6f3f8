#pragma once
// Whole files as bytes, for tests that lay down a data folder and look at what is left in it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace mtbe::test {

// The bytes of a file, or no value when it cannot be read (most often: it is not there).
inline std::optional<QByteArray> ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The bytes for a comparison that prints both sides: "<no file>" when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
    return ReadFile(path).value_or("<no file>");
}

// Writes the file anew; false when it cannot be written whole.
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace mtbe::test
