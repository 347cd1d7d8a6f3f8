#pragma once
// The File menu's last entry as the system names it: "Exit" with Alt+F4 on Windows, "Quit"
// with Ctrl+Q elsewhere (Qt has no key for QKeySequence::Quit on Windows).

#include <QKeySequence>
#include <QString>

namespace mtbe {

struct QuitEntry {
    QString text;
    QKeySequence keys;
};

QuitEntry SystemQuitEntry();

} // namespace mtbe
