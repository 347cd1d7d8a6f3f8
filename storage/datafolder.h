#pragma once
// Where the data files live and what time it is: the shipped program uses the working
// directory and the local clock; tests pin both.

#include "storage/clock.h"

#include <QString>

namespace mtbe {

struct DataFolder {
    // Empty for the working directory, whose files are opened by their bare names: a folder
    // renamed while the program runs, or one whose name is no valid text (a Latin-1
    // "Estación"), still works, because its path is never turned into text and back.
    QString path;
    Clock clock;
    // The working directory's path when current() made this, for messages: a folder deleted
    // while the program runs has no path left to ask for.
    QString startPath = {};

    static DataFolder current();

    // The name to open a file of the folder by.
    QString file(const QString& name) const;
    // The same as an absolute path, for messages only.
    QString shownFile(const QString& name) const;
    // The folder was deleted after the start: no file can be made in it any more.
    bool gone() const;
};

} // namespace mtbe
