#pragma once
// Appends records to log.dat for one save and can put the file back as the save found it,
// so a failed save that is tried again adds exactly four records.

#include "storage/private/fileops.h"

#include <QByteArray>
#include <QString>

namespace mtbe {

class DeliveryLogFile {
  public:
    explicit DeliveryLogFile(QString path);

    // Notes the file's length and the bytes of a partial last record that the first new
    // record will cover.
    fileops::Failure begin();

    // Opens, writes at the append position (after a gap of 0xFF bytes when the file ends
    // in more than half a record), syncs and closes: once per record.
    fileops::Failure append(const QByteArray& record);

    // Back to the length and bytes begin() found, or no file when there was none.
    fileops::Failure restore();

  private:
    QString path_;
    bool existed_ = false;
    qint64 length_ = 0;
    QByteArray coveredTail_;
    bool touched_ = false; // opened for writing during this save
};

} // namespace mtbe
