#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameBoot.h"
#include "app/ProgressPrinter.h"
#include "app/ReplayWorkspace.h"
#include "app/SessionFiles.h"
#include "app/SessionKeeper.h"
#include "app/StateHash.h"
#include "app/RunSummary.h"
#include "app/ScreenshotTaker.h"
#include "content/audio/GameSounds.h"
#include "game/audio/AudioController.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/replay/Recording.h"
#include "platform/replay/SessionPlayer.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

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
// recorded seed and service settings; a headless replay opens at the recorded screen size.
BootOptions ReplayBootOptions(const AppOptions& options, const Platform::Recording& recording,
                              const ReplayWorkspace& workspace) {
    BootOptions boot = BootOptionsFrom(options, recording.Seed);
    boot.DataDir = workspace.Directory();
    boot.RemoteSettingsFile = workspace.RemoteSettingsPath();
    boot.Offline = recording.Offline;
    boot.AdFillRate = recording.AdFillRate;
    boot.ClockOffsetSeconds = 0;  // the recorded readings are what the game is told
    if (options.headless) {
        boot.Width = static_cast<int>(recording.ScreenWidth);
        boot.Height = static_cast<int>(recording.ScreenHeight);
    }
    return boot;
}

// --replay: the recording, checked, and the directory it plays in. Empty on success, else the message.
std::string LoadReplay(const AppOptions& options, Platform::Recording& recording, ReplayWorkspace& workspace) {
    std::string path = options.replayFile;
    if (path == "best") {
        const std::string dataDir = SessionFiles::DataDirectory(options);
        if (dataDir.empty()) return "there is no data directory to find the best run in";
        path = dataDir + "/" + SessionFiles::BestRunFileName;
    }
    if (std::string error = SessionFiles::Read(path, recording); !error.empty()) {
        if (options.replayFile == "best" && error.find("No such file") != std::string::npos) {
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
    if (!recording.HasStateHash || recording.StateHash == stateHash) return {};
    std::string verdict = "the replay ended in another state than the recorded session (stateHash " +
                          StateHash::Text(stateHash) + ", recorded " + StateHash::Text(recording.StateHash) + ")";
    if (!player.Divergence().empty()) verdict += "; it first left the recording where " + player.Divergence();
    return verdict;
}

} // namespace

int RunGame(const AppOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (!options.exportSoundsDir.empty()) {
        if (const std::string error = Content::GameSounds::Export(options.exportSoundsDir); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // A replay plays a recording back in place of the live input, clock and time steps; every other
    // session is recorded in memory (for the best run, a fault, and --record).
    const bool replaying = !options.replayFile.empty();
    Platform::Recording recording;
    ReplayWorkspace workspace;
    if (replaying) {
        if (const std::string error = LoadReplay(options, recording, workspace); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            return 1;
        }
    }
    const unsigned seed = options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr));
    std::optional<Platform::SessionPlayer> player;
    std::optional<Platform::SessionRecorder> recorder;
    if (replaying) {
        player.emplace(recording).AttachClock();
    } else {
        SessionFiles::FillHeader(options, seed, recorder.emplace().Header());
        recorder->AttachClock();
    }

    GameBoot boot;
    if (const std::string error = boot.Start(replaying ? ReplayBootOptions(options, recording, workspace)
                                                       : BootOptionsFrom(options, seed));
        !error.empty()) {
        std::fprintf(stderr, "skarn: %s\n", error.c_str());
        return 1;
    }
    Platform::FrameLoop& loop = boot.Loop();
    if (player) player->Attach(loop);
    if (recorder) recorder->Attach(loop);
    std::optional<SessionKeeper> keeper;
    if (recorder) loop.AddObserver(keeper.emplace(*recorder, SessionFiles::DataDirectory(options)));

    // The bot presses the screens' buttons as a finger would; without it, play is through the panels.
    AutoplayBot* bot = nullptr;
    if (options.autoplay) {
        const unsigned botSeed = (options.seed ? *options.seed : 0u) ^ 0x5eed0b07u;
        bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>(
            botSeed, options.botMissRate, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>(), loop);
    }

    RecordedPace pace;
    if (replaying && !options.headless) loop.AddObserver(pace);
    MuteForRun mute;
    if (options.mute) loop.AddObserver(mute);
    RunSummary summary(options.frames);
    loop.AddObserver(summary);
    std::optional<ProgressPrinter> progress;
    if (options.progress) loop.AddObserver(progress.emplace(bot));
    std::optional<ScreenshotTaker> screenshot;
    if (!options.screenshotFile.empty()) {
        loop.AddObserver(screenshot.emplace(options.screenshotFile, options.screenshotFrame, options.frames < 0));
    }

    long long frames = options.frames;
    if (replaying) {
        const auto recorded = static_cast<long long>(recording.FrameCount);
        frames = frames < 0 ? recorded : std::min(frames, recorded);
    }
    loop.Run(frames);

    int exitCode = 0;
    // The state the session reached, before the game's objects go.
    const std::uint64_t stateHash = StateHash::Compute();
    if (player) {
        player->Finish();
        if (const std::string verdict = ReplayVerdict(recording, *player, stateHash, loop); !verdict.empty()) {
            std::fprintf(stderr, "skarn: %s\n", verdict.c_str());
            exitCode = 1;
        }
    }
    if (recorder && !options.recordFile.empty()) {
        Platform::Recording made = recorder->Snapshot();
        made.HasStateHash = true;
        made.StateHash = stateHash;
        if (const std::string error = SessionFiles::Write(made, options.recordFile); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            exitCode = 1;
        }
    }
    if (screenshot && screenshot->Failed()) {
        std::fprintf(stderr, "skarn: could not write the screenshot %s\n", options.screenshotFile.c_str());
        exitCode = 1;
    } else if (screenshot && !screenshot->Taken()) {
        std::fprintf(stderr, "skarn: the run ended before screenshot frame %lld\n", options.screenshotFrame);
    }
    // Gathered before the quit: the game's objects are gone after it, and saving is not part of a frame.
    std::optional<nlohmann::ordered_json> figures;
    if (options.summary) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        figures = summary.Collect(loop, bot, wall);
        (*figures)["stateHash"] = StateHash::Text(stateHash);
        if (recorder) (*figures)["recordingBytes"] = recorder->BytesUsed();
    }
    // The taps go before the loop's shutdown resets the input and the clock.
    if (player) player->Detach();
    if (recorder) recorder->Detach();
    if (keeper) {
        loop.RemoveObserver(*keeper);
        if (keeper->BestRunsKept() > 0) {
            Platform::Log::Info("Replays: this session's best run is kept in " + SessionFiles::DataDirectory(options) + "/" +
                                SessionFiles::BestRunFileName + " (watch it with skarn --replay best)");
        }
    }
    boot.Shutdown();
    if (figures) std::printf("%s\n", figures->dump().c_str());
    return exitCode;
}

} // namespace Skarn::App
