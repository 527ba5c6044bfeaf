#include "app/GameApp.h"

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
#include "app/WindowDriver.h"
#include "content/audio/GameSounds.h"
#include "game/audio/AudioController.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace Skarn::App {
namespace {

// Escape (or the back key) quits the app.
class BackKeyQuits final : public Platform::FrameObserver {
public:
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) override {
        if (stage != Platform::FrameStage::PollEvents) return;
        if (Platform::Input::GetKeyDown(Platform::Key::Escape) || Platform::Input::GetKeyDown(Platform::Key::Back)) {
            Platform::Application::Quit();
        }
    }
};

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
    return boot;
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
    GameBoot boot;
    if (const std::string error = boot.Start(BootOptionsFrom(options)); !error.empty()) {
        std::fprintf(stderr, "skarn: %s\n", error.c_str());
        return 1;
    }
    Platform::FrameLoop& loop = boot.Loop();

    // The bot plays through the calls a player's taps and buttons make; without it, in the window, the
    // small driver turns keys, clicks and touches into those calls.
    AutoplayBot* bot = nullptr;
    if (options.autoplay) {
        const unsigned botSeed = (options.seed ? *options.seed : 0u) ^ 0x5eed0b07u;
        bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>(
            botSeed, options.botMissRate, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>());
    } else if (!options.headless) {
        Platform::GameObject::Create("WindowDriver")->AddComponent<WindowDriver>();
    }

    BackKeyQuits backKey;
    loop.AddObserver(backKey);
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

    loop.Run(options.frames);

    int exitCode = 0;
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
    }
    boot.Shutdown();
    if (figures) std::printf("%s\n", figures->dump().c_str());
    return exitCode;
}

} // namespace Skarn::App
