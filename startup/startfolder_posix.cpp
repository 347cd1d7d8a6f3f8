#include "startup/startfolder.h"

namespace mtbe {

// A Linux desktop starts a program in the home folder, and the menu entry's launcher picks the
// data folder: the working directory is always the operator's choice.
std::optional<QString> LeaveProgramFolder() {
    return std::nullopt;
}

} // namespace mtbe
