#pragma once
// A benchmark that measures in fresh processes starts itself again as a child per run: the
// child prints its figures as name=value pairs on one line, and its peak resident memory comes
// from the rusage that the small starter peakrun reads. Other programs are timed the same way,
// their output going to a file. POSIX only, like every benchmark here.

#include <map>
#include <string>
#include <vector>

namespace mtbe::bench {

struct ChildRun {
    std::map<std::string, double> figures;
    double peakMegabytes = 0;
};

// Runs `self` with `arguments`; ends the benchmark when the child fails.
ChildRun RunChild(const char* self, const std::vector<std::string>& arguments);

struct ProgramRun {
    double milliseconds = 0; // from the start to the end of the process
    double peakMegabytes = 0;
};

// Runs `command` (the program's path first) with its standard output written to `output` and
// its standard error to `errors`; ends the benchmark when the program fails.
ProgramRun RunProgram(const std::vector<std::string>& command, const std::string& output,
                      const std::string& errors);

// The median; of an even count, the mean of the two in the middle.
double Median(std::vector<double> values);

} // namespace mtbe::bench
