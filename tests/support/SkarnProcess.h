#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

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

// The summary line of a run's output: the last line that is one JSON object (log lines of other threads
// may come after it); null when there is none.
inline nlohmann::json SummaryLine(const std::string& output) {
    std::size_t end = output.size();
    while (end > 0) {
        const std::size_t start = output.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        if (from < end && output[from] == '{') {
            nlohmann::json line = nlohmann::json::parse(output.substr(from, end - from), nullptr, false);
            if (line.is_object()) return line;
        }
        if (start == std::string::npos) break;
        end = start;
    }
    return nullptr;
}

} // namespace Testing
