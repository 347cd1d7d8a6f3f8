#pragma once
// One calculator per data folder: a second one on the same folder would overwrite the
// first one's previous.txt with what it loaded at its start. The lock is a file in the folder
// (QLockFile), held from the start to the end of the program; a lock left by a program that
// crashed is taken over, because its process no longer runs.

#include "storage/datafolder.h"

#include <QLockFile>
#include <QString>

namespace mtbe {

class FolderLock {
  public:
    explicit FolderLock(const DataFolder& folder);

    enum class Result {
        Locked,
        HeldElsewhere, // another calculator runs in this folder: holder() says which
        NotPossible,   // the folder takes no lock file (read-only, say): the program runs anyway
    };
    [[nodiscard]] Result lock();

    // "process 4711 on host tills-pc", as the lock file records it.
    QString holder() const;
    QString shownFile() const { return shownFile_; }

    static const QString FileName;

  private:
    QLockFile lock_;
    QString shownFile_;
};

} // namespace mtbe
