#pragma once
// Whether a name leads to a file that is already in use under another name: the same path
// written otherwise, a link to it, or another hard link of it. An export that went to the
// log it reads would destroy the log.

#include <QString>

class QFileDevice;

namespace mtbe {

// False when either cannot be looked at: nothing there is a file already in use.
bool SameFile(const QString& name, const QString& other);
bool SameFile(QFileDevice& open, const QString& name);

} // namespace mtbe
