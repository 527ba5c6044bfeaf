#include "app/GameSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/AutoplayBot.h"
#include "app/BoardReopener.h"
#include "app/GameBoot.h"
#include "app/ProgressPrinter.h"
#include "app/ReplayWorkspace.h"
#include "app/RunWatcher.h"
#include "app/SessionFiles.h"
#include "app/SessionKeeper.h"
#include "app/StateHash.h"
#include "app/RunSummary.h"
#include "app/ScreenshotTaker.h"
#include "app/SessionSequence.h"
#include "app/WatchedRunView.h"
#include "content/audio/GameSounds.h"
#include "game/audio/AudioController.h"
#include "game/config/Game.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/loop/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/loop/MainLoop.h"
#include "platform/replay/Recording.h"
#include "platform/replay/SessionPlayer.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/services/HttpClient.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataDirectoryLock.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PreferencesStore.h"

namespace Skarn::App {
namespace {

// --mute: the audio pause is set right after the audio controller has set it from the record, before
// any frame's updates, for this run only (the record's switch is not touched).
class MuteForRun final : public Platform::FrameObserver {
public:
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) override {
        if (_done || stage != Platform::FrameStage::Start) return;
        if (Velk::Games::Skarn::AudioController::Instance() == nullptr) return;
        Platform::AudioSystem::SetPaused(true);
        _done = true;
    }

private:
    bool _done = false;
};

// A replay in a window shows its frames at the pace they were played: the pause after each frame is the
// one the recorded frame lasted (the next frame's own step is not known yet; over a run the pace is the
// recorded one).
class RecordedPace final : public Platform::FrameObserver {
public:
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override {
        if (stage != Platform::FrameStage::Audio || loop.IsSuspended()) return;
        const float step = Platform::Time::UnscaledDeltaTime();
        Platform::Application::SetTargetFrameRate(step > 0.0f ? std::clamp(static_cast<int>(std::lround(1.0f / step)), 1, 240) : 240);
    }
};

BootOptions BootOptionsFrom(const AppOptions& options, unsigned seed) {
    BootOptions boot;
    boot.Headless = options.headless;
    boot.FixedFrames = options.fixed;
    boot.Rendering = options.headless && !options.screenshotFile.empty();
    boot.Width = options.width;
    boot.Height = options.height;
    boot.Seed = seed;
    boot.DataDir = options.dataDir;
    boot.ContentDir = options.contentDir;
    boot.PathLogFile = options.pathLogFile;
    boot.RemoteSettingsFile = options.remoteSettingsFile;
    boot.Offline = options.offline;
    boot.AdFillRate = options.adFillRate;
    boot.ClockOffsetSeconds = options.clockOffsetSeconds;
    return boot;
}

// A replay boots as the recorded session did, on the record it started from (in workspace), with the
// recorded seed and service settings, laid out for the recorded screen of each frame (the player's)
// whatever the window's size (the frames are fitted into the window); a headless replay opens at the
// recorded size unless --size says.
BootOptions ReplayBootOptions(const AppOptions& options, const Platform::Recording& recording,
                              const ReplayWorkspace& workspace, const Platform::SessionPlayer& player) {
    BootOptions boot = BootOptionsFrom(options, SessionFiles::SessionSeed(recording.Seed, recording.PlayerId));
    boot.DataDir = workspace.Directory();
    boot.StoreFiles = &ReplayWorkspace::Files();
    boot.RemoteSettingsFile = workspace.RemoteSettingsPath();
    boot.Offline = recording.Offline;
    boot.AdFillRate = recording.AdFillRate;
    boot.ClockOffsetSeconds = 0;  // the recorded readings are what the game is told
    boot.LayoutSize = [&player](int& width, int& height) {
        width = player.ScreenWidth();
        height = player.ScreenHeight();
    };
    if (options.headless && !options.sizeGiven) {
        boot.Width = static_cast<int>(recording.ScreenWidth);
        boot.Height = static_cast<int>(recording.ScreenHeight);
    }
    return boot;
}

// --replay: the recording, checked, and the directory it plays in. Empty on success, else the message.
std::string LoadReplay(const AppOptions& options, Platform::Recording& recording, ReplayWorkspace& workspace) {
    std::string path = options.replayFile;
    Platform::FileSystem* files = nullptr;
    if (path == "best") {
        const std::string dataDir = SessionFiles::DataDirectory(options);
        if (dataDir.empty()) return "there is no data directory to find the best run in";
        path = dataDir + "/" + SessionFiles::BestRunFileName;
        files = &Platform::FileSystem::BinaryDefault();
    }
    int readError = 0;
    if (std::string error = SessionFiles::Read(path, recording, files, &readError); !error.empty()) {
        if (options.replayFile == "best" && readError == ENOENT) {
            return "no best run is kept yet (" + path + "): play a run that beats the best score first";
        }
        return error;
    }
    if (recording.ContentHash != SessionFiles::ContentHash(options)) {
        return "the recording " + path + " was made with other content (game.json differs): it cannot play the same";
    }
    std::string what = "Replays: playing " + path + ", " + std::to_string(recording.FrameCount) + " frames";
    if (!recording.Note.empty()) what += " (" + recording.Note + ")";
    if (recording.RunStartFrame > 0) what += "; the run begins at frame " + std::to_string(recording.RunStartFrame);
    Platform::Log::Info(what);
    return workspace.Prepare(recording);
}

// Empty when the replay reached the recorded state; else what differs, and where it first left the
// recording when that was seen. A window replay stopped early by its watcher is no mismatch.
std::string ReplayVerdict(const Platform::Recording& recording, const Platform::SessionPlayer& player,
                          std::uint64_t stateHash, const Platform::FrameLoop& loop) {
    if (!player.Finished()) {
        if (!player.Divergence().empty()) return "the replay left the recording where " + player.Divergence();
        std::fprintf(stderr, "skarn: the replay stopped at frame %lld of %llu; its final state is not checked\n",
                     loop.GameFrames(), static_cast<unsigned long long>(recording.FrameCount));
        return {};
    }
    if (!recording.HasStateHash) {
        return "the recording holds no final state, so the replay cannot be checked (stateHash " + StateHash::Text(stateHash) + ")";
    }
    if (recording.StateHash == stateHash) return {};
    std::string verdict = "the replay ended in another state than the recorded session (stateHash " +
                          StateHash::Text(stateHash) + ", recorded " + StateHash::Text(recording.StateHash) + ")";
    if (!player.Divergence().empty()) verdict += "; it first left the recording where " + player.Divergence();
    return verdict;
}

} // namespace

struct GameSession::Parts {
    // First, so that it goes last: the record is written by the boot's shutdown, under the lock.
    // Shared with the sessions that follow in the sequence: the record stays held while a watched run plays.
    std::shared_ptr<Platform::DataDirectoryLock> lock = std::make_shared<Platform::DataDirectoryLock>();
    // A replay plays a recording back in place of the live input, clock and time steps; every other
    // session is recorded in memory (for the best run, a fault, and --record).
    bool replaying = false;
    bool scratch = false;  // a live session on a fresh record in workspace, thrown away at the end
    Platform::Recording recording;
    ReplayWorkspace workspace;
    std::optional<Platform::SessionPlayer> player;
    std::optional<Platform::SessionRecorder> recorder;
    GameBoot boot;
    std::optional<SessionKeeper> keeper;
    AutoplayBot* bot = nullptr;  // the bot presses the screens' buttons as a finger would
    RecordedPace pace;
    MuteForRun mute;
    std::optional<RunSummary> summary;
    std::optional<ProgressPrinter> progress;
    std::optional<ScreenshotTaker> screenshot;
    long long frames = -1;
    // The player's session: the leaderboard's watch buttons, and the board opened again after a watch.
    std::optional<RunWatcher> watcher;
    std::optional<BoardReopener> reopener;
    // A watched run: what the watcher sees of it (last, so that it goes first).
    std::optional<WatchedRunView> view;
};

GameSession::GameSession(AppOptions options, SessionRole role) : _options(std::move(options)), _role(std::move(role)) {}

GameSession::~GameSession() = default;

std::optional<int> GameSession::Start() {
    _wallStart = std::chrono::steady_clock::now();
    const AppOptions& options = _options;
    if (!options.exportSoundsDir.empty()) {
        if (const std::string error = Content::GameSounds::Export(options.exportSoundsDir); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    _parts = std::make_unique<Parts>();
    Parts& p = *_parts;
    const bool watching = _role.Watch != nullptr;
    p.replaying = !options.replayFile.empty() || watching;
    if (watching) {
        p.recording = _role.Watch->Recording;
        Platform::Log::Info("Watching: " + _role.Watch->Caption + ", " + std::to_string(p.recording.FrameCount) +
                            " frames; the run begins at frame " + std::to_string(p.recording.RunStartFrame));
        if (const std::string error = p.workspace.Prepare(p.recording); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            _parts.reset();
            return 1;
        }
    } else if (p.replaying) {
        if (const std::string error = LoadReplay(options, p.recording, p.workspace); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            _parts.reset();
            return 1;
        }
    }
    // A scratch record: a fresh data directory of the session's own, in the workspace's medium, which
    // goes with the session; the data directory named or the user's is never opened.
    p.scratch = !p.replaying && options.scratchRecord;
    AppOptions live = options;
    if (p.scratch) {
        if (const std::string error = p.workspace.Prepare(Platform::Recording{}); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            _parts.reset();
            return 1;
        }
        live.dataDir = p.workspace.Directory();
        Platform::Log::Info("Records: this session plays on a fresh record that is thrown away at its end (" +
                            live.dataDir + ")");
    }
    // One writer per record: taken before anything of the record is read. A replay and a session on a
    // scratch record play in a workspace of their own and never touch the record, so they are not held back.
    if (_role.Lock) p.lock = std::move(_role.Lock);
    if (!p.replaying && !p.scratch && !p.lock->IsHeld()) {
        if (const std::string dataDir = SessionFiles::DataDirectory(options); !dataDir.empty()) {
            switch (p.lock->Acquire(dataDir)) {
                case Platform::DataDirectoryLock::Outcome::Held:
                    break;
                case Platform::DataDirectoryLock::Outcome::HeldElsewhere:
                    std::fprintf(stderr, "skarn: the game is already running on the data directory %s (another window?)\n",
                                 dataDir.c_str());
                    _parts.reset();
                    return 1;
                case Platform::DataDirectoryLock::Outcome::Unavailable:
                    Platform::Log::Warning("Skarn: the data directory is not locked against a second instance (" +
                                           p.lock->Problem() + ")");
                    break;
            }
        }
    }
    // The server's account is read before the session's header: a session plays as the player it starts
    // with (the id goes into the recording and the seed). A first start has none until its sign-in
    // answers, so its runs cannot be ranked; the next start plays as that player.
    if (!p.replaying && !options.serverUrl.empty()) {
        Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
        if (const std::string error = online.Open(options.serverUrl, SessionFiles::DataDirectory(options)); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            _parts.reset();
            return 2;
        }
        online.SetOffline(options.offline);
#if !defined(__EMSCRIPTEN__)
        if (!options.accountCode.empty()) {
            // Before the session's header: the session plays as the player the code moves here. A bounded
            // wait, at the start only, never in a frame.
            std::optional<std::string> claimError;
            online.ClaimTransferCode(options.accountCode, [&claimError](std::string error) { claimError = std::move(error); });
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!claimError && std::chrono::steady_clock::now() < until) {
                Platform::MainThreadQueue::RunPending();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (!claimError || !claimError->empty()) {
                std::fprintf(stderr, "skarn: the account code was not taken: %s\n",
                             claimError ? claimError->c_str() : "the server did not answer within 15 s");
                online.Close();
                _parts.reset();
                return 1;
            }
        }
#endif
        _options.playerId = online.PlayerId();
        live.playerId = _options.playerId;
        online.SetMessageListener([](const std::string& text) { Platform::LocalGameServices::Shared().ShowMessage(text); });
    }
    // The services' figures count from the sequence's first session (zero), whether or not a server is
    // in use: a process that plays sequences one after another starts each from nothing.
    if (!watching) Platform::OnlineGameServices::Shared().RestoreStats(_role.CarriedStats);
    const unsigned seed = options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr));
    // The checks in the frame stream carry the state hash, so a replay that parts is caught near its frame.
    if (p.replaying) {
        p.player.emplace(p.recording).SetStateProbe(&StateHash::Compute);
        p.player->AttachClock();
    } else {
        SessionFiles::FillHeader(live, seed, p.recorder.emplace().Header());
        p.recorder->SetStateProbe(&StateHash::Compute);
        p.recorder->AttachClock();
    }

    BootOptions boot = p.replaying ? ReplayBootOptions(options, p.recording, p.workspace, *p.player)
                                   : BootOptionsFrom(live, SessionFiles::SessionSeed(seed, options.playerId));
    if (p.scratch) boot.StoreFiles = &ReplayWorkspace::Files();
    if (const std::string error = p.boot.Start(boot, std::move(_role.Window)); !error.empty()) {
        std::fprintf(stderr, "skarn: %s\n", error.c_str());
        _parts.reset();
        return 1;
    }
    Platform::FrameLoop& loop = p.boot.Loop();
    if (p.player) p.player->Attach(loop);
    if (p.recorder) p.recorder->Attach(loop);
    if (p.recorder) {
        SessionKeeper& keeper = p.keeper.emplace(*p.recorder, SessionFiles::DataDirectory(live),
                                                 p.scratch ? &ReplayWorkspace::Files() : nullptr);
        loop.AddObserver(keeper);
        // The record comes first: when there is no room to save it, the best run's recording gives way.
        Platform::PreferencesStore::Shared().SetRoomMaker([&keeper] { return keeper.DropBestRun(); });
        if (Platform::OnlineGameServices::Shared().IsOpen()) {
            keeper.SetBestRunListener([playerId = options.playerId](const std::string& recording) {
                Platform::OnlineGameServices::Shared().SubmitBestRun(Velk::Games::Skarn::Game::GameServices().LeaderboardHash(),
                                                                     recording, playerId);
            });
        }
    }

    // Without the bot, play is through the panels.
    if (options.autoplay && !watching) {
        const unsigned botSeed = (options.seed ? *options.seed : 0u) ^ 0x5eed0b07u;
        p.bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>(
            botSeed, options.botMissRate, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>(), loop);
        p.bot->SetWatchRank(options.watchRank, _role.BackFromWatch);
    }
    Platform::ServicesOverlay* overlay = nullptr;
    if (Platform::GameObject* object = Platform::GameObject::Find(Platform::ServicesOverlay::ObjectName)) {
        overlay = object->GetComponent<Platform::ServicesOverlay>();
    }
    // The player's own sessions watch runs (a scratch record could not be played on again after one).
    if (!p.replaying && !p.scratch && overlay != nullptr) p.watcher.emplace(*overlay, SessionFiles::ContentHash(options));
    if (_role.BackFromWatch) loop.AddObserver(p.reopener.emplace(_role.BoardMessage));

    if (p.replaying && !options.headless) loop.AddObserver(p.pace);
    if (options.mute) loop.AddObserver(p.mute);
    // --frames counts the game frames of all the player's sessions, not those of the runs watched.
    p.frames = options.frames < 0 ? -1 : std::max(1LL, options.frames - _role.FramesBefore);
    if (!watching) {
        loop.AddObserver(p.summary.emplace(p.frames));
        if (options.progress) loop.AddObserver(p.progress.emplace(p.bot));
        if (!options.screenshotFile.empty() && !_role.BackFromWatch) {
            loop.AddObserver(p.screenshot.emplace(options.screenshotFile, options.screenshotFrame, options.frames < 0));
        }
    } else {
        p.view.emplace(loop, p.boot, *p.player, p.recording.RunStartFrame, _role.Watch->Caption, _role.Watch->TappedAt,
                       options.progress);
    }

    if (p.replaying) {
        const auto recorded = static_cast<long long>(p.recording.FrameCount);
        p.frames = p.frames < 0 || watching ? recorded : std::min(p.frames, recorded);
    }
    return std::nullopt;
}

bool GameSession::HandsOver() const { return _handsOver; }

std::shared_ptr<const WatchPlan> GameSession::TakeWatchPlan() { return std::move(_handOver); }

bool GameSession::Step() {
    if (!_parts) return false;
    Platform::FrameLoop& loop = _parts->boot.Loop();
    const long long frames = _parts->frames;
    if (frames >= 0 && loop.GameFrames() >= frames) return false;
    if (_parts->player && _parts->player->Halted()) return false;
    // The player chose a run to watch, and it can play: this session ends for it (SessionSequence).
    if (_parts->watcher && _parts->watcher->HasPlan()) {
        _handOver = _parts->watcher->TakePlan();
        _handsOver = true;
        return false;
    }
    if (_parts->view) return _parts->view->Advance();
    // The frame a run ends on, and a screenshot's, are shown whatever the backend skips.
    const long long next = loop.GameFrames() + 1;
    if (next == frames || (!_options.screenshotFile.empty() && next == _options.screenshotFrame)) {
        loop.GetBackend().DrawNextFrame();
    }
    return loop.Step();
}

int GameSession::Finish() {
    if (!_parts) return 1;
    Parts& p = *_parts;
    const AppOptions& options = _options;
    Platform::FrameLoop& loop = p.boot.Loop();
    int exitCode = 0;
    const bool watching = _role.Watch != nullptr;
    const bool handing = _handsOver;  // the player's session ends for a run to watch
    _framesPlayed = watching ? _role.FramesBefore : _role.FramesBefore + loop.GameFrames();
    // The state the session reached, before the game's objects go.
    const std::uint64_t stateHash = StateHash::Compute();
    Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
#if !defined(__EMSCRIPTEN__)
    // A best run's answer still on its way gets a bounded wait (the page keeps its pending run for the
    // next visit instead); whatever does not come by then is finished at the next start.
    // Not before a watch: what is on its way is kept and finished when the session starts again after it.
    if (online.IsOpen() && !handing) online.Settle(options.serverWaitSeconds);
#endif
    if (p.player) {
        p.player->Finish();
        if (watching) {
            // A watch is no check: what differs is told on the board, and a watcher who left saw enough.
            _runShown = p.view && p.view->RunShown();
            const bool left = p.view && p.view->Left();
            Platform::Log::Info(std::string("Watching: ") + (left ? "left at frame " : "the run ended at frame ") +
                                std::to_string(loop.GameFrames()));
            if (!left || !p.player->Divergence().empty()) {
                if (const std::string verdict = ReplayVerdict(p.recording, *p.player, stateHash, loop); !verdict.empty()) {
                    Platform::Log::Warning("Watching: " + verdict);
                    _watchOutcome = "The run did not play as it was recorded";
                }
            }
        } else if (const std::string verdict = ReplayVerdict(p.recording, *p.player, stateHash, loop); !verdict.empty()) {
            std::fprintf(stderr, "skarn: %s\n", verdict.c_str());
            exitCode = 1;
        }
    }
    // Gathered before the quit (the game's objects are gone after it) and before the recording is written:
    // writing it is not part of a frame, and its allocations are not the frames'.
    std::optional<nlohmann::ordered_json> figures;
    if (options.summary && !watching && !handing) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
        figures = p.summary->Collect(loop, p.bot, wall);
        (*figures)["stateHash"] = StateHash::Text(stateHash);
        if (p.recorder) (*figures)["recordingBytes"] = p.recorder->BytesUsed();
    }
    if (p.recorder && !options.recordFile.empty() && !handing) {
        Platform::Recording made = p.recorder->Snapshot();
        made.HasStateHash = true;
        made.StateHash = stateHash;
        if (const std::string error = SessionFiles::Write(made, options.recordFile); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            exitCode = 1;
        }
    }
    if (p.screenshot && p.screenshot->Failed()) {
        std::fprintf(stderr, "skarn: could not write the screenshot %s\n", options.screenshotFile.c_str());
        exitCode = 1;
    } else if (p.screenshot && !p.screenshot->Taken()) {
        std::fprintf(stderr, "skarn: the run ended before screenshot frame %lld\n", options.screenshotFrame);
    }
    // The taps go before the loop's shutdown resets the input and the clock.
    if (p.player) p.player->Detach();
    if (p.recorder) p.recorder->Detach();
    p.view.reset();
    if (p.keeper) {
        loop.RemoveObserver(*p.keeper);
        if (p.keeper->BestRunsKept() > 0 && !p.scratch && !handing) {
            Platform::Log::Info("Replays: this session's best run is kept in " + SessionFiles::DataDirectory(options) + "/" +
                                SessionFiles::BestRunFileName + " (watch it with skarn --replay best)");
        }
    }
    // The line goes out before the shutdown: whatever goes wrong in it, the run's figures are told.
    if (figures) std::printf("%s\n", figures->dump().c_str());
    std::fflush(stdout);
    // A watched run plays without the services: the figures it hands on are those it was given.
    _statsAtEnd = watching ? _role.CarriedStats : online.CurrentStats();
    if (online.IsOpen()) {
        Platform::HttpClient::CancelAll();
        online.Close();
    }
    // Before the engine goes: the watch buttons' listener is the overlay's.
    p.watcher.reset();
    // A session that another follows keeps the window and the record's lock for it; a quit closes them.
    if ((watching || handing) && !Platform::Application::IsQuitRequested()) {
        _lock = p.lock;
        _window = p.boot.ShutdownKeepingBackend();
    } else {
        p.boot.Shutdown();
    }
    _parts.reset();
    return exitCode;
}

int RunGame(const AppOptions& options) {
    auto sessions = std::make_shared<SessionSequence>(options);
    if (const std::optional<int> ended = sessions->Start()) return *ended;
    // Headless and fixed-frame runs go as fast as frames can be stepped.
    return Platform::MainLoop::Run([sessions] { return sessions->Step(); }, [sessions] { return sessions->Finish(); },
                                   options.headless || options.fixed);
}

} // namespace Skarn::App
