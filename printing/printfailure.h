#pragma once
// What went wrong with a print, as a value: the printer seam and the two print operations
// return it, and only the screens turn it into words for the operator (failuremessage.h).

#include <QString>

namespace mtbe {

struct PrintFailure {
    enum class Kind {
        NoPrinter,        // no printer installed, or no print server reachable
        PrinterRefused,   // the printer could not start the job or did not accept it
        FileNotOpened,    // the instructions file could not be opened
        FileNotReadWhole, // the instructions file failed part way; what was read went out
        FileTooLong,      // the instructions file runs past the lines printed of it; they went out
    };

    Kind kind;
    QString reason;   // the system's own words, e.g. from CUPS or QFile::errorString()
    QString fileName; // the name that was tried, exactly as given (file failures only)
};

} // namespace mtbe
