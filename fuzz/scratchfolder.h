#pragma once
// The data folder of the targets that go through real files: one per process, in memory
// (/dev/shm) where the machine has it, so that file operations and syncs stay cheap.

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

inline const QTemporaryDir& ScratchFolder() {
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/mtbe-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/mtbe-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    return dir;
}
