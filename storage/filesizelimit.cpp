/*
 * Lets code outside storage make the platform call itself.
 */
#include "storage/filesizelimit.h"

#include "storage/private/platform.h"

namespace mtbe {

void FailWritesBeyondTheSizeLimit() {
    platform::FailWritesBeyondTheSizeLimit();
}

} // namespace mtbe
