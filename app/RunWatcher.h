#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/replay/Recording.h"
#include "platform/services/ServicesOverlay.h"

namespace Skarn::App {

// A run to watch: its recording, checked to play in this game, and what the watching layer says of it.
struct WatchPlan {
    Platform::Recording Recording;
    std::string Caption;  // "Ada's run: 1234, rank 2"
    std::chrono::steady_clock::time_point TappedAt;  // when its watch button was pressed
};

// The leaderboard's watch buttons in the player's own session. A tap gets the row's recording without
// waiting on it (the server's run is downloaded; this device's is its kept file) while the screen says
// "Loading the run"; a recording that arrives and can play here (it parses, and was made with this
// game.json) becomes the plan that the session hands over (TakePlan), anything else is said on the screen
// and the board stays as it was. Taps while a run loads, and answers for a board that was closed
// meanwhile, are dropped. Main thread.
class RunWatcher {
public:
    // overlay: the session's services overlay (it outlives the watcher). contentHash: this game's
    // game.json, which a recording must have been made with.
    RunWatcher(Platform::ServicesOverlay& overlay, std::uint64_t contentHash);
    ~RunWatcher();
    RunWatcher(const RunWatcher&) = delete;
    RunWatcher& operator=(const RunWatcher&) = delete;

    bool HasPlan() const { return _plan != nullptr; }
    std::unique_ptr<WatchPlan> TakePlan() { return std::move(_plan); }
    bool IsLoading() const { return _loading; }

    // What the screen says when a run cannot be watched (shared with the watched session's outcome).
    static std::string CannotWatch(const std::string& why) { return "The run cannot be watched: " + why; }

private:
    void OnWatch(const Platform::ServicesOverlay::WatchRequest& request);
    void Arrived(const Platform::ServicesOverlay::WatchRequest& request, std::string bytes, const std::string& error);

    Platform::ServicesOverlay& _overlay;
    std::uint64_t _contentHash;
    bool _loading = false;
    std::chrono::steady_clock::time_point _tappedAt;
    std::unique_ptr<WatchPlan> _plan;
    // Answers on their way when the watcher goes find this gone and do nothing.
    std::shared_ptr<RunWatcher*> _self;
};

} // namespace Skarn::App
