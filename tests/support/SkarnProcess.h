#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// Runs the game's own program as a child process, for tests of what a person at a shell sees.
namespace Testing {

struct RunResult {
    int exitCode = -1;  // -1: the command could not be run or did not exit normally
    std::string output;  // stdout and stderr, folded together
};

inline RunResult RunCommand(const std::string& command) {
    RunResult run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) run.output += buffer.data();
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The skarn program of this build with the given arguments, after environment assignments ("A=1 B=2").
inline RunResult RunSkarn(const std::string& arguments, const std::string& environment = {}) {
    return RunCommand(environment + " " + std::string(SKARN_BINARY) + " " + arguments);
}

} // namespace Testing
