#pragma once
// "Print Instructions": the instructions file, read line by line as Windows-1252 text, goes
// to the printer one printed line per line, then the document is ended. The help screen's
// box plays no part. The file is closed before this returns, whatever happened.

#include "printing/printfailure.h"

#include <optional>

namespace mtbe {

class Printer;

// "s:\pelmo\help.txt". Off Windows it is no absolute path but a file of exactly that name,
// backslashes included, in the working directory.
QString InstructionsPath();

std::optional<PrintFailure> PrintInstructions(const QString& path, Printer& printer);

} // namespace mtbe
