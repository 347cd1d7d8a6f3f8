#pragma once
// Where the data files live and what time it is: the shipped program uses the current
// directory and the local clock; tests pin both.

#include "storage/clock.h"

#include <QString>

namespace mtbe {

struct DataFolder {
    QString path;
    Clock clock;

    static DataFolder current();
};

} // namespace mtbe
