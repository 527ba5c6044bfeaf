#include "app/GameSession.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameBoot.h"
#include "app/ProgressPrinter.h"
#include "app/RunSummary.h"
#include "app/ScreenshotTaker.h"
#include "content/audio/GameSounds.h"
#include "game/audio/AudioController.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/loop/MainLoop.h"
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

BootOptions BootOptionsFrom(const AppOptions& options) {
    BootOptions boot;
    boot.Headless = options.headless;
    boot.FixedFrames = options.fixed;
    boot.Rendering = options.headless && !options.screenshotFile.empty();
    boot.Width = options.width;
    boot.Height = options.height;
    boot.Seed = options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr));
    boot.DataDir = options.dataDir;
    boot.ContentDir = options.contentDir;
    boot.PathLogFile = options.pathLogFile;
    boot.RemoteSettingsFile = options.remoteSettingsFile;
    boot.Offline = options.offline;
    boot.AdFillRate = options.adFillRate;
    boot.ClockOffsetSeconds = options.clockOffsetSeconds;
    return boot;
}

} // namespace

struct GameSession::Parts {
    GameBoot boot;
    AutoplayBot* bot = nullptr;  // the bot presses the screens' buttons as a finger would
    MuteForRun mute;
    std::optional<RunSummary> summary;
    std::optional<ProgressPrinter> progress;
    std::optional<ScreenshotTaker> screenshot;
};

GameSession::GameSession(AppOptions options) : _options(std::move(options)) {}

GameSession::~GameSession() = default;

std::optional<int> GameSession::Start() {
    _wallStart = std::chrono::steady_clock::now();
    if (!_options.exportSoundsDir.empty()) {
        if (const std::string error = Content::GameSounds::Export(_options.exportSoundsDir); !error.empty()) {
            std::fprintf(stderr, "skarn: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    _parts = std::make_unique<Parts>();
    if (const std::string error = _parts->boot.Start(BootOptionsFrom(_options)); !error.empty()) {
        std::fprintf(stderr, "skarn: %s\n", error.c_str());
        _parts.reset();
        return 1;
    }
    Platform::FrameLoop& loop = _parts->boot.Loop();

    // Without the bot, play is through the panels.
    if (_options.autoplay) {
        const unsigned botSeed = (_options.seed ? *_options.seed : 0u) ^ 0x5eed0b07u;
        _parts->bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>(
            botSeed, _options.botMissRate, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>(), loop);
    }
    if (_options.mute) loop.AddObserver(_parts->mute);
    loop.AddObserver(_parts->summary.emplace(_options.frames));
    if (_options.progress) loop.AddObserver(_parts->progress.emplace(_parts->bot));
    if (!_options.screenshotFile.empty()) {
        loop.AddObserver(
            _parts->screenshot.emplace(_options.screenshotFile, _options.screenshotFrame, _options.frames < 0));
    }
    return std::nullopt;
}

bool GameSession::Step() {
    if (!_parts) return false;
    Platform::FrameLoop& loop = _parts->boot.Loop();
    if (_options.frames >= 0 && loop.GameFrames() >= _options.frames) return false;
    // The frame a run ends on, and a screenshot's, are shown whatever the backend skips.
    const long long next = loop.GameFrames() + 1;
    if (next == _options.frames || (!_options.screenshotFile.empty() && next == _options.screenshotFrame)) {
        loop.GetBackend().DrawNextFrame();
    }
    return loop.Step();
}

int GameSession::Finish() {
    if (!_parts) return 1;
    int exitCode = 0;
    const std::optional<ScreenshotTaker>& screenshot = _parts->screenshot;
    if (screenshot && screenshot->Failed()) {
        std::fprintf(stderr, "skarn: could not write the screenshot %s\n", _options.screenshotFile.c_str());
        exitCode = 1;
    } else if (screenshot && !screenshot->Taken()) {
        std::fprintf(stderr, "skarn: the run ended before screenshot frame %lld\n", _options.screenshotFrame);
    }
    // Gathered before the quit: the game's objects are gone after it, and saving is not part of a frame.
    std::optional<nlohmann::ordered_json> figures;
    if (_options.summary) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
        figures = _parts->summary->Collect(_parts->boot.Loop(), _parts->bot, wall);
    }
    _parts->boot.Shutdown();
    _parts.reset();
    if (figures) std::printf("%s\n", figures->dump().c_str());
    std::fflush(stdout);
    return exitCode;
}

int RunGame(const AppOptions& options) {
    auto session = std::make_shared<GameSession>(options);
    if (const std::optional<int> ended = session->Start()) return *ended;
    // Headless and fixed-frame runs go as fast as frames can be stepped.
    return Platform::MainLoop::Run([session] { return session->Step(); }, [session] { return session->Finish(); },
                                   options.headless || options.fixed);
}

} // namespace Skarn::App
