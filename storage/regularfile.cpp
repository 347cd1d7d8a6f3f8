/*
 * Opens through the platform layer and passes on only the reason text of a failure.
 */
#include "storage/regularfile.h"

#include "storage/private/platform.h"

namespace mtbe {

std::optional<QString> OpenRegularFileForReading(QFile& file, const QString& name) {
    if (auto failure = platform::OpenRegularFile(file, name, platform::Access::Read))
        return failure->reason;
    return std::nullopt;
}

} // namespace mtbe
