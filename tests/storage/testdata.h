#pragma once
// File contents the storage suites share.

#include "core/tankset.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace testdata {

// A checked-in fixture file's bytes.
inline QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(MTBE_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "missing fixture %s\n", name);
        std::abort();
    }
    return file.readAll();
}

// A previous.txt whose four lines all read, each with its own values.
inline const QByteArray HealthyFile("\"A\",\"1.00\",1\r\n\"B\",\"2.00\",2\r\n\"C\",\"3.00\",3\r\n"
                                    "\"D\",\"4.00\",4\r\n");

// The tank set whose carry-over file is previous-worked-example.txt.
inline mtbe::tankset WorkedExample() {
    mtbe::tankset tanks;
    tanks.tankname = {"Regular 1", "Premium", "Mid-grade", ""};
    tanks.afterpct = {0, 1, 1, 0};
    tanks.refills = {0, 1, -3, 0};
    return tanks;
}

// Letters, so a byte the save should have left alone shows when it changed.
inline QByteArray Pattern(qint64 length) {
    QByteArray bytes(length, '\0');
    for (qint64 i = 0; i < length; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace testdata
