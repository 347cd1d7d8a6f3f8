#include "screens/frontrequest.h"

namespace mtbe {

// No local sockets in this Qt: the first does not listen, and a second start is told.
void FrontRequests::listen(std::function<void()>) {}

bool FrontRequests::askToComeForward() const {
    return false;
}

} // namespace mtbe
