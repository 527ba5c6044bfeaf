/*
 * Decides whether a submitted recording earns its score. Verify first checks the recording's
 * header, which needs no child process, then replays the recording in a limited child inside a
 * scratch directory of its own, and Judge turns the child's end and output into an Outcome.
 * Decided carries a verdict about the recording, while Problem means that the replay could not be
 * carried out and says nothing against the player. An accepted score comes from the replay's
 * summary.
 */
#include "server/verify/Verifier.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/replay/Recording.h"

namespace Server {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro, while Clang may answer through __has_feature. That test is nested because
// a compiler without __has_feature could not parse it within the same condition.
constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SanitizedBuild = true;
#else
constexpr bool SanitizedBuild = false;
#endif
#else
constexpr bool SanitizedBuild = false;
#endif

// Trailing line ends are skipped first: "a\nb\r\n" gives "b". Text of nothing but line ends gives
// an empty string.
std::string LastLine(const std::string& text) {
    std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return {};
    std::size_t start = text.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end - start + 1);
}

// The skarn program's messages start "skarn: "; the reason keeps what follows.
std::string WithoutProgramName(std::string line) {
    constexpr std::string_view Prefix = "skarn: ";
    if (line.rfind(Prefix, 0) == 0) line.erase(0, Prefix.size());
    // The cut comes after the prefix is removed, so up to 300 bytes of the message itself remain.
    if (line.size() > 300) line.resize(300);
    return line;
}

// Returns the first line containing needle, without the program's name; callers take an empty
// result as not found.
std::string FindLine(const std::string& text, std::string_view needle) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(needle) != std::string::npos) return WithoutProgramName(line);
    }
    return {};
}

Verdict Reject(std::string reason) { return Verdict{false, 0, std::move(reason)}; }

} // namespace

// Returns the reason for a rejection, or an empty string when the replay may go ahead. The fields
// are read only after Parse reported no problem.
std::string Verifier::CheckHeader(std::int64_t playerId, const std::string& recording) const {
    Platform::Recording header;
    if (std::string problem = Platform::Recording::Parse(recording, header); !problem.empty()) {
        return "the recording is damaged: " + problem;
    }
    if (header.ContentHash != _settings.ContentHash) {
        return "the recording was made with other content than this server's (game.json differs)";
    }
    if (header.PlayerId.empty()) return "the recording holds no player id (it was not made for an account)";
    // Compared as decimal text: player 42 matches "42" but not "042".
    if (header.PlayerId != std::to_string(playerId)) return "the recording was made by another player";
    if (header.PlayedByBot && !_settings.AcceptBotRuns) return "played by the bot";
    if (!header.HasStateHash) return "the recording holds no final state to check the replay against";
    return {};
}

// The order of the tests matters, as one ending can show several signs; the most specific cause is
// looked for first.
Verifier::Outcome Verifier::Judge(const ChildProcess::Result& child, const Settings& settings) {
    Outcome outcome;
    outcome.Seconds = child.WallSeconds;
    if (!child.Started) {
        outcome.Problem = child.StartError;
        return outcome;
    }
    // Must precede the signal test: a child killed at the deadline also ends by SIGKILL and would
    // be reported as a crash.
    if (child.WallLimitHit) {
        outcome.Decided = Reject("the replay exceeded its wall-clock limit (" + std::to_string(settings.WallSeconds) + " s)");
        return outcome;
    }
    if (!child.Exited) {
        // SIGKILL alone is ambiguous, so the CPU time used decides. With a limit of 20 s, a
        // SIGKILL after 21 s of CPU time is the hard limit; after 3 s it falls to the branch
        // below.
        if (child.Signal == SIGXCPU || (child.Signal == SIGKILL && child.CpuSeconds >= settings.CpuSeconds)) {
            outcome.Decided = Reject("the replay exceeded its CPU-time limit (" + std::to_string(settings.CpuSeconds) + " s)");
        } else {
            outcome.Decided = Reject("the replay crashed or ran out of memory (signal " + std::to_string(child.Signal) +
                                     ", memory limit " + std::to_string(settings.MemoryBytes >> 20) + " MB)");
        }
        return outcome;
    }
    // A failed exec was handled above through Started. This 127 comes from a child that did start,
    // as when the dynamic loader misses a shared library, so it is a Problem and no verdict.
    if (child.ExitCode == 127) {
        outcome.Problem = "the verifier program could not run: " + LastLine(child.Errors);
        return outcome;
    }
    const std::string left = FindLine(child.Errors, "the replay left the recording");
    const std::string other = FindLine(child.Errors, "the replay ended in another state");
    // Looked at before the exit code, so a divergence is named as such whatever code the child
    // returned.
    if (!left.empty() || !other.empty()) {
        outcome.Decided = Reject("the replay diverged from the recording: " + (left.empty() ? other : left));
        return outcome;
    }
    if (child.ExitCode != 0) {
        const bool memory = !FindLine(child.Errors, "bad_alloc").empty() || !FindLine(child.Errors, "out of memory").empty() ||
                            !FindLine(child.Errors, "out-of-memory").empty() || !FindLine(child.Errors, "rss limit exhausted").empty();
        if (memory) {
            outcome.Decided = Reject("the replay ran out of memory (limit " + std::to_string(settings.MemoryBytes >> 20) + " MB)");
        } else {
            outcome.Decided = Reject("the replay failed: " + WithoutProgramName(LastLine(child.Errors)));
        }
        return outcome;
    }
    // With exceptions off, malformed text yields a discarded value, which is tested next.
    const nlohmann::json summary = nlohmann::json::parse(LastLine(child.Output), nullptr, false);
    if (summary.is_discarded() || !summary.is_object()) {
        outcome.Decided = Reject("the replay gave no summary of the session");
        return outcome;
    }
    const auto ended = summary.find("endedInFinishedRun");
    const auto score = summary.find("lastRunScore");
    // The type is tested before get, which throws on a mismatch. A score written as 12.0 is a
    // float and does not count as an integer.
    if (ended == summary.end() || !ended->is_boolean() || !ended->get<bool>() || score == summary.end() ||
        !score->is_number_integer()) {
        outcome.Decided = Reject("the recording ends in no finished run");
        return outcome;
    }
    outcome.Decided = Verdict{true, score->get<std::int64_t>(), {}};
    return outcome;
}

Verifier::Outcome Verifier::Verify(std::int64_t submissionId, std::int64_t playerId, const std::string& recording) const {
    if (std::string reason = CheckHeader(playerId, recording); !reason.empty()) {
        Outcome outcome;
        outcome.Decided = Reject(std::move(reason));
        return outcome;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // The random part keeps apart two attempts at the same submission, which can be claimed again
    // once its lease has ended.
    const fs::path scratch = fs::path(_settings.ScratchRoot) /
                             ("submission-" + std::to_string(submissionId) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(scratch / "data", error);
    Outcome outcome;
    if (error) {
        outcome.Problem = "cannot make the scratch directory " + scratch.string() + ": " + error.message();
        return outcome;
    }
    {
        // The enclosing block closes the stream, so the whole recording is in the file before the
        // child opens it.
        std::ofstream file(scratch / "recording.skr", std::ios::binary);
        file.write(recording.data(), static_cast<std::streamsize>(recording.size()));
        if (!file) {
            outcome.Problem = "cannot write the recording into " + scratch.string();
            fs::remove_all(scratch, error);
            return outcome;
        }
    }
    ChildProcess::Command command;
    command.Program = _settings.Program;
    command.Arguments = _settings.ExtraArguments;
    // The relative names resolve in the scratch directory, the child's working directory.
    // --content-dir stands last because its value is appended right after the loop.
    for (const char* arg : {"--headless", "--replay", "recording.skr", "--summary", "--data-dir", "data", "--content-dir"}) {
        command.Arguments.emplace_back(arg);
    }
    command.Arguments.push_back(_settings.ContentDir);
    // HOME and TMPDIR point into the scratch directory, so files put there vanish with it.
    command.Environment = {"PATH=/usr/bin:/bin", "HOME=" + scratch.string(), "LC_ALL=C", "TMPDIR=" + scratch.string()};
    command.WorkingDirectory = scratch.string();
    command.CpuSeconds = _settings.CpuSeconds;
    command.MemoryBytes = _settings.MemoryBytes;
    if (SanitizedBuild) {
        // This build's skarn runs under AddressSanitizer, whose shadow memory no address-space limit
        // leaves room for: the sanitizer's own watch of the resident memory holds the replay to it instead.
        command.LimitAddressSpace = false;
        // Leak detection is off because a leak report would make the exit code nonzero, and Judge
        // would reject the run for it.
        command.Environment.push_back("ASAN_OPTIONS=detect_leaks=0:hard_rss_limit_mb=" + std::to_string(_settings.MemoryBytes >> 20));
    }
    command.WallSeconds = _settings.WallSeconds;
    outcome = Judge(ChildProcess::Run(command), _settings);
    // Run has reaped the child by now. A failed removal is ignored and leaves the outcome as it
    // is.
    fs::remove_all(scratch, error);
    return outcome;
}

} // namespace Server
