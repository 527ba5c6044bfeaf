#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ranks/Ranks.h"
#include "server/store/Store.h"
#include "server/verify/Verifier.h"

namespace Server {

class Metrics;

// The verification queue's workers: each claims the oldest waiting submission from the store (any
// server's), replays it, and records the verdict. Claims carry a short lease that a keeper thread renews
// while the replay runs, so the submissions of a killed server are claimed again soon after. A
// submission whose verifier could not run is left for a later attempt, and rejected after MaxAttempts.
class VerifierPool {
public:
    static constexpr int MaxAttempts = 10;

    struct Settings {
        int Workers = 2;
        std::int64_t LeaseMs = 15000;
        std::int64_t PollMs = 1000;  // how often an idle worker looks at the store (other servers' work)
        std::string ServerId;        // unique per server process: the claims' owner prefix
    };

    VerifierPool(Store& store, Ranks& ranks, Metrics& metrics, Verifier verifier, Settings settings);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    void Start();
    // Waits for the replays in progress to finish (their verdicts are stored), then returns.
    void Stop();
    // A submission was stored: an idle worker looks at once.
    void Notify();

private:
    void Work(int index);
    void KeepLeases();
    void Handle(const ClaimedSubmission& claimed, const std::string& owner);

    Store& _store;
    Ranks& _ranks;
    Metrics& _metrics;
    Verifier _verifier;
    Settings _settings;
    std::atomic<bool> _stopping{false};
    std::mutex _mutex;
    std::condition_variable _wake;
    std::uint64_t _notifications = 0;
    std::map<std::int64_t, std::string> _held;  // submission id -> owner, while replaying
    std::vector<std::thread> _threads;
};

} // namespace Server
