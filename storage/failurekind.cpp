/*
 * Finds a failure's kind by searching its reason for known texts, the platform's and two of
 * storage's own; the text that occurs earliest decides.
 */
#include "storage/failurekind.h"

#include "storage/private/deliverylogfile.h"
#include "storage/private/filefailure.h"
#include "storage/private/platform.h"

namespace mtbe {

FailureKind KindOfReason(const QString& reason) {
    FailureKind kind = FailureKind::Other;
    qsizetype first = reason.size();
    auto known = platform::KnownReasons();
    known.emplace_back(AnotherProgramSaving, FailureKind::InUse);
    known.emplace_back(MarkedReadOnly().reason, FailureKind::NotWritable);
    for (const auto& [text, itsKind] : known) {
        const qsizetype at = reason.indexOf(text);
        // When two texts match at the same place, the one listed first wins.
        if (at >= 0 && at < first) {
            first = at;
            kind = itsKind;
        }
    }
    return kind;
}

} // namespace mtbe
