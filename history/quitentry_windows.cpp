/*
 * Builds the entry for Windows; the ampersand makes x its mnemonic.
 */
#include "history/quitentry.h"

namespace mtbe {

QuitEntry SystemQuitEntry() {
    return {QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4)};
}

} // namespace mtbe
