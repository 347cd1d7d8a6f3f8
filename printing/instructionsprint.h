#pragma once
// "Print Instructions": the instructions file, read line by line as Windows-1252 text, goes
// to the printer one printed line per line, then the document is ended. The help screen's
// box plays no part. The file is closed before this returns, whatever happened. Only a
// regular file is read, never a FIFO or a device, and a file far longer than instructions
// are stops at a bound.

#include "printing/printfailure.h"

#include <functional>
#include <optional>

namespace mtbe {

class Printer;

// An instructions file is a few pages; the wrong file could send thousands. About 80 pages
// of Letter or A4 at the printed lines' size.
inline constexpr int MaxInstructionLines = 5000;
// Of each line only this much is read: the printer cuts a line at the right margin anyway, and
// a single line of a hundred megabytes would otherwise take minutes and gigabytes to lay out.
inline constexpr qint64 MaxInstructionLineBytes = 4096;

// "s:\pelmo\help.txt". Off Windows it is no absolute path but a file of exactly that name,
// backslashes included, in the working directory.
QString InstructionsPath();

// Told now and then how far the print is (bytes of the file read, its size), and once more
// before the document is sent; false stops it, and the document is thrown away unprinted.
using PrintProgress = std::function<bool(qint64 done, qint64 total)>;

// No failure also when the progress stopped the print.
[[nodiscard]] std::optional<PrintFailure> PrintInstructions(const QString& path, Printer& printer,
                                                            const PrintProgress& progress = {});

} // namespace mtbe
