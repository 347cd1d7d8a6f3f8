#pragma once
// A temporary data folder with a pinned clock that moves one second per reading, so every
// record of a save has its own, known time.

#include "storage/tankfiles.h"
#include "tests/support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace mtbe::test {

class ScratchFolder {
  public:
    static inline const QDateTime ClockStart{QDate(2026, 12, 18), QTime(17, 0)};

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const {
        QVERIFY2(WriteFile(file(name), bytes), qPrintable(file(name) + " cannot be written"));
    }

    // The bytes of a file, or no value when there is no such file.
    std::optional<QByteArray> read(const QString& name) const { return ReadFile(file(name)); }

    mtbe::DataFolder dataFolder(QDateTime start = ClockStart) const {
        auto readings = std::make_shared<int>(0);
        return {dir_.path(), [start, readings] { return start.addSecs((*readings)++); }};
    }

  private:
    QTemporaryDir dir_;
};

} // namespace mtbe::test
