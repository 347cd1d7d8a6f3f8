#include "storage/datafolder.h"

#include <QDir>

namespace mtbe {

DataFolder DataFolder::current() {
    return {QDir::currentPath(), SystemClock};
}

} // namespace mtbe
