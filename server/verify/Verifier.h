#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Store.h"
#include "server/verify/ChildProcess.h"

namespace Server {

// Replays one submitted recording with the game's own engine (the skarn program, --headless --replay,
// in a child process held to limits, in a scratch directory of its own) and says what it proves. The
// score is the score of the session's last run as the replay computes it; nothing the recording or the
// request says about a score is read.
class Verifier {
public:
    struct Settings {
        std::string Program;           // the skarn program
        std::vector<std::string> ExtraArguments;  // before the replay's own (tests)
        std::string ContentDir;
        std::uint64_t ContentHash = 0;
        std::string ScratchRoot;       // each replay gets a fresh folder inside it, removed after
        bool AcceptBotRuns = false;
        int CpuSeconds = 20;
        std::int64_t MemoryBytes = 2ll << 30;
        int WallSeconds = 60;
    };

    struct Outcome {
        // Empty when the verifier itself could not run (no program, no scratch space): the submission is
        // left for a later attempt rather than rejected.
        std::optional<Verdict> Decided;
        std::string Problem;   // for the log when Decided is empty
        double Seconds = 0;    // wall time of the replay, process start included
    };

    explicit Verifier(Settings settings) : _settings(std::move(settings)) {}

    Outcome Verify(std::int64_t submissionId, std::int64_t playerId, const std::string& recording) const;

    // The checks that need no replay (the file, its content, its player, the bot mark); empty when they
    // pass, else the rejection's reason.
    std::string CheckHeader(std::int64_t playerId, const std::string& recording) const;

    // The verdict of a finished replay child.
    static Outcome Judge(const ChildProcess::Result& child, const Settings& settings);

private:
    Settings _settings;
};

} // namespace Server
