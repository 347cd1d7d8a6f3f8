#pragma once
// File contents the storage suites share.

#include <QByteArray>

namespace testdata {

// A previous.txt whose four lines all read, each with its own values.
inline const QByteArray HealthyFile("\"A\",\"1.00\",1\r\n\"B\",\"2.00\",2\r\n\"C\",\"3.00\",3\r\n"
                                    "\"D\",\"4.00\",4\r\n");

// Letters, so a byte the save should have left alone shows when it changed.
inline QByteArray Pattern(qint64 length) {
    QByteArray bytes(length, '\0');
    for (qint64 i = 0; i < length; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace testdata
