#pragma once
// log.dat during one save: opened for writing only, locked against another save of it,
// the four records put in place with one write, and the file put back as the save found it
// when the save fails, so a save that is tried again adds exactly four records.

#include "storage/private/filefailure.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace mtbe {

// The reason when another save holds log.dat's lock for longer than a save waits.
extern const QString AnotherProgramSaving;

class DeliveryLogFile {
  public:
    explicit DeliveryLogFile(QString name);
    // Closes the file and with it the lock.
    ~DeliveryLogFile();
    DeliveryLogFile(const DeliveryLogFile&) = delete;
    DeliveryLogFile& operator=(const DeliveryLogFile&) = delete;

    // Opens the file (created when missing), takes its lock, measures its length, and reads
    // the bytes of a partial last record that the first new record will cover. A tail that
    // cannot be read does not stop the save; only restore() would need it. A file that has
    // other names (hard links) is copied, and the records go to the copy, which then takes
    // the log's name: the other names keep their content.
    [[nodiscard]] std::optional<FileFailure> begin();

    // Whole records, each at the append position the length before it gives (after a gap of
    // 0xFF bytes when the file ends in more than half a record), in one write followed by one
    // sync: a crash leaves none or all of them.
    [[nodiscard]] std::optional<FileFailure> append(const QByteArray& records);

    // Back to the length and bytes begin() found, or no file when there was none; never
    // below records that another program added after this save's.
    [[nodiscard]] std::optional<FileFailure> restore();

  private:
    [[nodiscard]] std::optional<FileFailure> makePrivateCopy();

    QString name_;
    QFile file_;
    QFile privateCopy_;       // written instead of file_ when the log has other names
    QString privateCopyName_; // until it takes the log's name
    QFile* written_ = &file_;
    bool created_ = false;
    qint64 length_ = 0; // at begin()
    qint64 end_ = -1;   // where this save's bytes end, once append() has written
    QByteArray coveredTail_;
    std::optional<FileFailure> tailUnreadable_;
};

} // namespace mtbe
