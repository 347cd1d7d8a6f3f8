#pragma once
// Where the program looks for the instructions file "s:\pelmo\help.txt" when it runs in a
// folder: off Windows the name is not absolute but a file of exactly that name in the folder;
// on Windows it is the absolute path on drive S: (under wine a folder of each test's own, made
// by tests/windows/wine_run.py).

#include "printing/instructionsprint.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace mtbe::test {

inline QString InstructionsFileFrom(const QString& folder) {
    return QFileInfo(QDir(folder), InstructionsPath()).absoluteFilePath();
}

// The instructions file for a program run in `folder`, written anew with its folder.
inline bool WriteInstructionsFrom(const QString& folder, const QByteArray& bytes) {
    const QFileInfo file(InstructionsFileFrom(folder));
    return QDir().mkpath(file.absolutePath()) && WriteFile(file.absoluteFilePath(), bytes);
}

// An instructions file of `count` lines, "Line 1" to "Line N", each ended by CR LF.
inline QByteArray NumberedLines(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "Line " + QByteArray::number(i) + "\r\n";
    return bytes;
}

} // namespace mtbe::test
