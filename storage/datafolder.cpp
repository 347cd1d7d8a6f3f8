#include "tankfiles.h"

#include <QDir>

namespace mtbe {

DataFolder DataFolder::current() {
    return {QDir::currentPath(), [] { return QDateTime::currentDateTime(); }};
}

} // namespace mtbe
