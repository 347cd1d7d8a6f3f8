#pragma once
// previous.txt: four lines "name","###0.00",refills each ending CR LF, one per tank,
// Windows-1252 on disk. The writer gives the bytes; the reader judges each line on its
// own, so a damaged line costs only its own tank.

#include "core/tankset.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>
#include <string>

namespace mtbe {

struct CarryOverTank {
    std::string tankname;    // UTF-8
    std::string percentText; // field 2 as read, UTF-8, not converted
    float refills = 0;
};

struct CarryOverLine {
    std::optional<CarryOverTank> tank; // no value: the line is missing or damaged
    QString problem;                   // why, when there is no tank
};

// A double quote in a name is written as an apostrophe and a line break as a space: the
// format cannot carry either inside a name.
QByteArray CarryOverBytes(const tankset& tanks);

// Lines end with LF, CR LF or CR; anything after the fourth line is ignored, and so are
// UTF-8 byte order marks at the start.
std::array<CarryOverLine, TankCount> ReadCarryOver(QByteArrayView bytes);

} // namespace mtbe
