#pragma once
// Where Linux and Windows differ in what the tests see: the system's own words for failures
// that the tests cause, and the checks known to fail on Windows, each with its reason. A
// known failure that starts to pass fails its test, so the reason cannot outlive the fault.

#include <QFile>
#include <QString>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace mtbe::test {

inline bool OnWindows() {
    return QSysInfo::kernelType() == QLatin1String("winnt");
}

// The next check of the test, in data row `row` (every row: ""), is a known failure on Windows.
inline void ExpectFailureOnWindows(const char* row, const char* why) {
    if (OnWindows())
        QEXPECT_FAIL(row, why, Continue);
}

// Why a file that is not there cannot be opened: "No such file or directory" on Linux,
// "File not found." on Windows.
inline QString MissingFileReason() {
    const QTemporaryDir folder;
    QFile missing(folder.filePath(QStringLiteral("missing")));
    missing.open(QIODevice::ReadOnly);
    return missing.errorString();
}

} // namespace mtbe::test
