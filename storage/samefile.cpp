/*
 * Both overloads fetch two identities from the platform layer and leave the verdict to one helper.
 */
#include "storage/samefile.h"

#include "storage/private/platform.h"

namespace mtbe {

namespace {

bool Same(const std::optional<platform::FileIdentity>& a,
          const std::optional<platform::FileIdentity>& b) {
    // Comparing the optionals directly would make two files without an identity equal.
    return a && b && *a == *b;
}

} // namespace

bool SameFile(const QString& name, const QString& other) {
    return Same(platform::IdentityOf(name), platform::IdentityOf(other));
}

bool SameFile(QFileDevice& open, const QString& name) {
    return Same(platform::IdentityOf(open), platform::IdentityOf(name));
}

} // namespace mtbe
