#pragma once
// A clock that always reads the same moment, so what a test saves or prints does not depend
// on when it runs.

#include "storage/clock.h"

namespace mtbe::test {

inline Clock PinnedClock(const QDateTime& moment) {
    return [moment] { return moment; };
}

} // namespace mtbe::test
