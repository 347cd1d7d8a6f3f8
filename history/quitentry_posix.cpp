/*
 * Builds the entry for non-Windows systems; the ampersand makes Q its mnemonic.
 */
#include "history/quitentry.h"

namespace mtbe {

QuitEntry SystemQuitEntry() {
    return {QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q)};
}

} // namespace mtbe
