#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Server {

// Runs a program as a child held to limits: its own process group and working directory, an environment
// of its own (nothing of the server's), stdin from /dev/null, no descriptor of the server's (every other
// one is closed before exec), a CPU-time limit (RLIMIT_CPU), an address-space limit (RLIMIT_AS), a
// file-size limit, no core dumps, and a wall-clock limit after which its group is killed. It also dies
// with the server (PR_SET_PDEATHSIG). Its output is kept up to a cap; the rest is read and dropped.
class ChildProcess {
public:
    struct Command {
        std::string Program;
        std::vector<std::string> Arguments;  // after the program's name
        std::vector<std::string> Environment;
        std::string WorkingDirectory;
        int CpuSeconds = 20;
        std::int64_t MemoryBytes = 2ll << 30;
        // False: no RLIMIT_AS (a child built with AddressSanitizer reserves far more address space than it
        // uses; its allocator's own limit stands in, see Verifier).
        bool LimitAddressSpace = true;
        std::int64_t FileBytes = 256ll << 20;
        int WallSeconds = 60;
        std::size_t OutputCap = 1 << 20;
    };

    struct Result {
        bool Started = false;      // false: fork or pipe failed, or the program could not be executed
        std::string StartError;    // why it did not start
        bool Exited = false;
        int ExitCode = -1;
        int Signal = 0;            // the signal that ended it, 0 if it exited
        bool WallLimitHit = false; // killed for running past the wall-clock limit
        double WallSeconds = 0;
        double CpuSeconds = 0;     // user + system of the child and what it waited for
        std::string Output;        // stdout, capped
        std::string Errors;        // stderr, capped
    };

    static Result Run(const Command& command);
};

} // namespace Server
