#pragma once
// A benchmark that measures in fresh processes starts itself again as a child per run: the
// child prints its figures as name=value pairs on one line, and its peak resident memory comes
// from wait4(). POSIX only, like every benchmark here.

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

// The median; of an even count, the mean of the two in the middle.
double Median(std::vector<double> values);

} // namespace mtbe::bench
