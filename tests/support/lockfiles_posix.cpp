/*
 * Stamps the file through a second handle; Append keeps its content.
 */
#include "tests/support/lockfiles.h"

namespace mtbe::test {

bool Age(const QString& name, std::chrono::seconds age) {
    QFile file(name);
    return file.open(QIODevice::Append) && Age(file, age);
}

} // namespace mtbe::test
