// Runs a program and writes how long it took and its peak resident memory to a file:
//   peakrun FIGURES PROGRAM [ARG...]
// A process started straight from a benchmark would report the benchmark's own peak if that
// was higher: Linux carries the peak of the memory a process had before exec() into its
// rusage. This starter is small, so the peak it passes on is below any program's own.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: peakrun FIGURES PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "peakrun: cannot start %s\n", argv[2]);
        return 1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::FILE* figures = std::fopen(argv[1], "w");
    if (!figures ||
        std::fprintf(figures, "milliseconds=%.3f peak_megabytes=%.3f\n", milliseconds,
                     static_cast<double>(usage.ru_maxrss) / 1024.0) < 0 ||
        std::fclose(figures) != 0)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
