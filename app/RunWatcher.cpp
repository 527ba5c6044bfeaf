/*
 * Takes a request to watch a run from the leaderboard overlay, gets the run's recording from the
 * server or a local file, checks it and keeps a plan for playing it. Both sources end in Arrived,
 * which either sets _plan or shows why the run cannot be watched. While a load is under way or a
 * plan is held, further requests are ignored.
 */
#include "app/RunWatcher.h"

#include <cerrno>
#include <utility>

#include "platform/core/Log.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/storage/FileSystem.h"

namespace Skarn::App {

// _self is a shared box holding this object's address. A download's callback keeps only a weak
// reference to it, so a late answer can tell whether the watcher is still there.
RunWatcher::RunWatcher(Platform::ServicesOverlay& overlay, std::uint64_t contentHash)
    : _overlay(overlay), _contentHash(contentHash), _self(std::make_shared<RunWatcher*>(this)) {
    _overlay.SetWatchListener([this](const Platform::ServicesOverlay::WatchRequest& request) { OnWatch(request); });
}

RunWatcher::~RunWatcher() {
    *_self = nullptr;
    // The listener captured this, so the overlay must let go of it before the object is gone.
    _overlay.SetWatchListener(nullptr);
}

void RunWatcher::OnWatch(const Platform::ServicesOverlay::WatchRequest& request) {
    if (_loading || _plan) return;
    _loading = true;
    // Taken before loading starts, so the plan's TappedAt includes the wait for the recording.
    _tappedAt = std::chrono::steady_clock::now();
    _overlay.SetWatchStatus("Loading the run");
    Platform::Log::Info("Watching: rank " + std::to_string(request.Rank) + ", " + request.Name + "'s run (" +
                        std::to_string(request.Score) + ")");
    if (request.FromServer) {
        // The request is captured by copy because the answer may come after OnWatch has returned
        // and its reference has ended.
        Platform::OnlineGameServices::Shared().DownloadRun(
            request.RunId, [self = std::weak_ptr<RunWatcher*>(_self), request](std::string bytes, std::string error) {
                const auto alive = self.lock();
                if (alive && *alive != nullptr) (*alive)->Arrived(request, std::move(bytes), error);
            });
        return;
    }
    // The device's own run: a file beside the record, read at once (it is small and local).
    const std::string path = Platform::LocalGameServices::Shared().RunPath(static_cast<int>(request.RunId));
    std::string bytes;
    // An empty path is treated as a missing file, so both cases reach the player through the same
    // message. The read is bounded by the largest size the replay format allows.
    const int error = path.empty() ? ENOENT : Platform::FileSystem::BinaryDefault().ReadBoundedFile(path, bytes, Platform::ReplayFormat::MaxFileBytes);
    Arrived(request, std::move(bytes), error == 0 ? std::string() : "its recording is not kept on this device (" +
                                                                        Platform::FileSystem::Describe(error) + ")");
}

void RunWatcher::Arrived(const Platform::ServicesOverlay::WatchRequest& request, std::string bytes, const std::string& error) {
    // Cleared before any return below, so that after a failure or a closed board the next tap is
    // taken again.
    _loading = false;
    // Closed meanwhile: the player went on, and nothing is to be watched any more.
    if (Platform::LocalGameServices::Shared().OpenScreen() != Platform::LocalGameServices::Screen::Leaderboard) {
        _overlay.SetWatchStatus({});
        return;
    }
    std::string why = error;
    auto plan = std::make_unique<WatchPlan>();
    if (why.empty()) {
        // Parse fills the plan's recording and returns an empty text on success. The content hash
        // is compared only then, since a damaged recording has none to rely on.
        if (std::string problem = Platform::Recording::Parse(bytes, plan->Recording); !problem.empty()) {
            why = "its recording is damaged (" + problem + ")";
        } else if (plan->Recording.ContentHash != _contentHash) {
            why = "it was played with other game content than this game's";
        }
    }
    if (!why.empty()) {
        Platform::Log::Warning("Watching: " + request.Name + "'s run cannot be watched: " + why);
        _overlay.SetWatchStatus(CannotWatch(why));
        return;
    }
    plan->TappedAt = _tappedAt;
    plan->Caption = (request.Own ? std::string("Your run") : request.Name + "'s run") + ": " + std::to_string(request.Score) +
                    ", rank " + std::to_string(request.Rank);
    // Set only after every check has passed, so a held plan has a parsed recording with matching
    // content. Its caption reads like "Ada's run: 310, rank 2".
    _plan = std::move(plan);
}

} // namespace Skarn::App
