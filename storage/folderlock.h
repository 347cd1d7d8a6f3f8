#pragma once
// One calculator per data folder: a second one on the same folder would overwrite the
// first one's previous.txt with what it loaded at its start. The lock is a file in the folder
// (QLockFile), held from the start to the end of the program. A running calculator renews its
// lock's time stamp every minute, and a lock renewed in the last five minutes is never taken
// over, whatever process it names: a process id tells nothing of a calculator on another PC, in
// another PID namespace, or sharing the folder where locks are not shared. An older lock is
// taken over, on this PC once its process no longer runs: a calculator that crashed or lost
// power locks nobody out for good. A lock of this PC from before its last start is over at once.

#include "storage/datafolder.h"
#include "storage/failurekind.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

namespace mtbe {

// Why the folder takes no lock file.
struct NoLockFile {
    QString reason;
    FailureKind kind;
    // A second calculator is kept out all the same: this one holds a lock of the operating
    // system on previous.txt for the whole run.
    bool excludedAllTheSame = false;
};

// Who holds a lock file, as it records it.
struct LockHolder {
    qint64 pid = 0;
    QString host;        // the computer's name
    bool thisPc = true;  // false when it records another computer
    QDateTime renewedAt; // the lock file's time stamp
    QByteArray bootId;   // which start of its PC, where the system tells
};

class FolderLock {
  public:
    static constexpr std::chrono::minutes RenewalInterval{1};
    static constexpr std::chrono::minutes StaleAfter{5};

    // renewEvery: how often the lock's time stamp is renewed while held; tests shorten it.
    explicit FolderLock(const DataFolder& folder,
                        std::chrono::milliseconds renewEvery = RenewalInterval);

    enum class Result {
        Locked,        // noLockFile() set: by a lock on previous.txt, as no lock file could be made
        HeldElsewhere, // another calculator runs in this folder: holder() says which
        // The folder takes no lock file (read-only, say) and previous.txt can be locked neither:
        // the program runs anyway, with nothing to keep a second one out.
        NotPossible,
        Unsound, // something else has the lock's name (a FIFO, a link): unsound() says what
    };
    [[nodiscard]] Result lock();

    // After HeldElsewhere; no value when the lock file cannot be read as a lock.
    std::optional<LockHolder> holder() const { return holder_; }
    // After Locked: the calculator on another PC whose unrenewed lock this one took over.
    std::optional<LockHolder> takenOver() const { return takenOver_; }
    // After NotPossible.
    std::optional<NoLockFile> noLockFile() const { return noLockFile_; }
    // After Unsound: the name (the lock's, or that of QLockFile's helper beside it) and what it is.
    std::optional<std::pair<QString, QString>> unsound() const { return unsound_; }
    QString shownFile() const { return shownFile_; }

    static const QString FileName;

  private:
    NoLockFile whyNoLockFile() const;
    Result holdCarryOver();
    std::optional<LockHolder> readHolder() const;
    bool renewedLately(const LockHolder& holder) const;
    bool takeOverStale(QLockFile& removal);
    std::optional<std::pair<QString, QString>> checkNames() const;
    void renew();

    QLockFile lock_;
    QString file_;
    QString carryOver_;
    QString shownFile_;
    QTimer renewal_;
    QFile heldCarryOver_;
    std::optional<LockHolder> holder_;
    std::optional<LockHolder> takenOver_;
    std::optional<NoLockFile> noLockFile_;
    std::optional<std::pair<QString, QString>> unsound_;
};

} // namespace mtbe
