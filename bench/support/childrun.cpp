/*
 * Runs programs in fresh processes through peakrun and collects their figures. Both entry points
 * prepare the child's output redirection and hand it to a PeakRun, which starts the child and owns
 * a temporary figures file; they then wait for the child and parse that file. RunChild also reads
 * the child's own name=value pairs through a pipe, while RunProgram sends the output to files. A
 * failed start or run ends the whole benchmark, so callers only get results of successful runs.
 */
#include "bench/support/childrun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace mtbe::bench {

namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "benchmark: %s\n", message.c_str());
    std::exit(1);
}

// Words without '=' are skipped, a repeated name keeps its last value, and a value that is no
// number reads as 0.
std::map<std::string, double> ParseFigures(const std::string& output) {
    std::map<std::string, double> figures;
    std::istringstream words(output);
    for (std::string pair; words >> pair;) {
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos)
            figures[pair.substr(0, equals)] = std::strtod(pair.c_str() + equals + 1, nullptr);
    }
    return figures;
}

// What peakrun measured: it writes its figures to a file of its own for each run.
class PeakRun {
  public:
    PeakRun() {
        char path[] = "/tmp/mtbe-peakrun-XXXXXX";
        const int handle = mkstemp(path);
        if (handle < 0)
            Fail("cannot make a file for the figures");
        // Only the unique name is needed: peakrun opens the file again by its path and overwrites
        // it.
        close(handle);
        path_ = path;
    }
    ~PeakRun() { std::remove(path_.c_str()); }
    // The destructor removes the file, so a copy would delete it under the other object.
    PeakRun(const PeakRun&) = delete;
    PeakRun& operator=(const PeakRun&) = delete;

    // Starts `command` through peakrun; the file actions apply to the command as well.
    pid_t spawn(const std::vector<std::string>& command, posix_spawn_file_actions_t& actions) {
        // peakrun expects the figures path first, then the program and its arguments, and the list
        // must end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(MTBE_PEAKRUN), path_.data()};
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        // Released here whether or not the start succeeded, so a caller initialises the actions,
        // passes them once and must not destroy them again.
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            Fail("cannot start " + command[0]);
        return pid;
    }

    // The figures, once the command ended well.
    std::map<std::string, double> figures(pid_t pid, const std::string& what) {
        int status = 0;
        // peakrun passes on the program's exit code and returns 1 when a signal ended it, so this
        // check covers both processes.
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Fail(what + " failed");
        std::ifstream file(path_);
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        return ParseFigures(text);
    }

  private:
    std::string path_;
};

} // namespace

ChildRun RunChild(const char* self, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{self};
    command.insert(command.end(), arguments.begin(), arguments.end());
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        Fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    PeakRun run;
    const pid_t pid = run.spawn(command, actions);
    // While the parent still holds the write end, read would never report the end of the output.
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    // The pipe is drained before the wait, because a child blocked on a full pipe would never
    // exit.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    const double peak = run.figures(pid, "the measuring child (" + output + ")")["peak_megabytes"];
    return {ParseFigures(output), peak};
}

ProgramRun RunProgram(const std::vector<std::string>& command, const std::string& output,
                      const std::string& errors) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    PeakRun run;
    const pid_t pid = run.spawn(command, actions);
    std::map<std::string, double> figures = run.figures(pid, command[0] + " (see " + errors + ")");
    return {figures["milliseconds"], figures["peak_megabytes"]};
}

// Sorts its own copy, so the caller's order stays. For 4, 1, 3, 2 the middle index is 2 and the
// result (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace mtbe::bench
