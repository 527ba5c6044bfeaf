#pragma once
#include <chrono>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "platform/loop/Backend.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/storage/DataDirectoryLock.h"

namespace Skarn::App {

struct WatchPlan;

// Where a session stands among those one process plays one after another (SessionSequence): the player's
// own session, the first or one started again after a watched run, or a watched run.
struct SessionRole {
    // Set: this session plays the run to watch, as a replay in a workspace of its own (never the
    // player's record), and goes back when it ends or the watcher leaves.
    std::shared_ptr<const WatchPlan> Watch;
    // The player's session after a watch: it opens the leaderboard again and shows BoardMessage there.
    bool BackFromWatch = false;
    std::string BoardMessage;
    // The services' figures of the sessions before (runsWatched counts on).
    Platform::OnlineGameServices::Stats CarriedStats;
    // The window of the session before (one session follows another in it); null: a new one.
    std::unique_ptr<Platform::Backend> Window;
    // The record's lock the player's session held (kept through the watch); null: the session takes it.
    std::shared_ptr<Platform::DataDirectoryLock> Lock;
    // The game frames the player's sessions before played (--frames counts them all).
    long long FramesBefore = 0;
};

// One run of the game as the command line asks for it, in three steps so that any main loop can drive
// it (the desktop's own loop, or the browser's animation frames: Platform::MainLoop):
//   Start  boots the engine, the content and the main scene and hangs the run's observers on the loop;
//   Step   runs one pass of the frame loop, false once the window closed, the game quit or the frame
//          budget is spent;
//   Finish prints the summary, shuts the game down and gives the exit code.
class GameSession {
public:
    explicit GameSession(AppOptions options, SessionRole role = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Nothing when the frames are to be stepped; else the exit code of a run that ended at its start (a
    // failed boot, an export of the sounds), its messages already printed.
    std::optional<int> Start();
    bool Step();
    int Finish();

    // After Step returned false in the player's session: the run the player chose to watch (Finish then
    // saves and ends the session without its summary and keeps the window), else null.
    bool HandsOver() const;
    std::shared_ptr<const WatchPlan> TakeWatchPlan();
    // After Finish: the window kept for the next session (null when the session ended for good).
    std::unique_ptr<Platform::Backend> TakeWindow() { return std::move(_window); }
    std::shared_ptr<Platform::DataDirectoryLock> TakeLock() { return std::move(_lock); }
    // After Finish of a watched run: whether its run was shown, and what the board is to say of it.
    bool RunShown() const { return _runShown; }
    const std::string& WatchOutcome() const { return _watchOutcome; }
    // After Finish: the services' figures and the game frames played, for the session after it.
    const Platform::OnlineGameServices::Stats& StatsAtEnd() const { return _statsAtEnd; }
    long long FramesPlayed() const { return _framesPlayed; }

private:
    struct Parts;
    AppOptions _options;
    SessionRole _role;
    std::shared_ptr<const WatchPlan> _handOver;
    bool _handsOver = false;  // stays once the plan was taken
    std::unique_ptr<Platform::Backend> _window;
    std::shared_ptr<Platform::DataDirectoryLock> _lock;
    bool _runShown = false;
    std::string _watchOutcome;
    Platform::OnlineGameServices::Stats _statsAtEnd;
    long long _framesPlayed = 0;
    std::chrono::steady_clock::time_point _wallStart;
    std::unique_ptr<Parts> _parts;
};

// Runs the player's session on this platform's main loop, and the runs watched from it (SessionSequence). Returns the process exit code (in the browser, 0 as
// soon as the loop is set up; the program exits with the run's code when it ends).
int RunGame(const AppOptions& options);

} // namespace Skarn::App
