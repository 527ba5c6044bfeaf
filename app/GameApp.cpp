#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "app/WindowDriver.h"
#include "content/ContentRegistration.h"
#include "content/scenes/MainScene.h"
#include "framework/utils/EncryptionHelper.h"
#include "game/path/PathGenerator.h"
#include "game/path/PathLog.h"
#include "game/player/PlayerController.h"
#include "game/progression/SaveDataManager.h"
#include "platform/backend/Backend.h"
#include "platform/core/AllocationStats.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/PreferencesStore.h"

namespace Skarn::App {
namespace {

// The frame after which heap allocations count for the summary: frame 600, or the first tenth of
// shorter runs.
long long WarmupFrames(long long frames) {
    if (frames < 0) return 600;
    return frames >= 6000 ? 600 : frames / 10;
}

void ForwardApplicationEvents() {
    Platform::Engine& engine = Platform::Engine::Get();
    Platform::Application::OnPause().Add(&engine, 1, [&engine](bool paused) { engine.SendApplicationPause(paused); });
    Platform::Application::OnFocus().Add(&engine, 2, [&engine](bool focused) { engine.SendApplicationFocus(focused); });
}

} // namespace

int RunGame(const AppOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    Platform::Random::InitState(options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr)));

    if (const auto error = Velk::Utils::EncryptionHelper::ConfigureFromEnvironment()) {
        std::fprintf(stderr, "skarn: %s\n", error->c_str());
        return 1;
    }
    // A store that cannot be opened is logged and the game goes on with an empty record in memory.
    Platform::PreferencesStore::Shared().Open(options.dataDir);

    if (const std::string error = Content::LoadContent(Content::ContentDirectory() + "/game.json"); !error.empty()) {
        std::fprintf(stderr, "skarn: %s\n", error.c_str());
        return 1;
    }

    const bool wantsScreenshot = !options.screenshotFile.empty();
    std::unique_ptr<Platform::Backend> backend =
        options.headless ? Platform::MakeHeadlessBackend(wantsScreenshot, 1.0f / 60.0f) : Platform::MakeSdlBackend();
    if (const std::string error = backend->Init(); !error.empty()) {
        std::fprintf(stderr, "skarn: %s\n", error.c_str());
        return 1;
    }

    Platform::Engine& engine = Platform::Engine::Get();
    std::unique_ptr<Platform::Renderer> renderer;
    if (backend->CanRender()) {
        renderer = std::make_unique<Platform::Renderer>();
        engine.AddLateFrameHook([&renderer, &backend] { renderer->Render(backend->Width(), backend->Height()); });
    }
    ForwardApplicationEvents();

    // The window shows at most 60 frames a second even where vsync is not available.
    if (!options.headless) Platform::Application::SetTargetFrameRate(60);
    Platform::Application::SetPlaying(true);
    if (!options.pathLogFile.empty() && !Velk::Games::Skarn::PathLog::Open(options.pathLogFile)) {
        std::fprintf(stderr, "skarn: cannot write the path log %s\n", options.pathLogFile.c_str());
        return 1;
    }
    Content::RegisterScenes();
    Platform::SceneManager::LoadScene(Content::MainScene::Name);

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
    const auto* path = Platform::FindObjectOfType<Velk::Games::Skarn::PathGenerator>();
    const long long piecesAtStart = path != nullptr ? path->PiecesRecycled() : 0;

    const long long warmup = WarmupFrames(options.frames);
    std::uint64_t allocationsAtWarmup = 0;
    long long frame = 0;
    double nextProgress = 1.0;
    while (options.frames < 0 || frame < options.frames) {
        backend->PollEvents();
        if (Platform::Input::GetKeyDown(Platform::Key::Escape)) Platform::Application::Quit();
        if (Platform::Application::IsQuitRequested()) break;
        engine.Frame(backend->NextFrameDelta());
        ++frame;
        if (frame == warmup) allocationsAtWarmup = Platform::AllocationStats::Count();
        if (wantsScreenshot && frame == options.screenshotFrame) {
            if (!backend->SaveScreenshot(options.screenshotFile)) {
                std::fprintf(stderr, "skarn: could not write the screenshot %s\n", options.screenshotFile.c_str());
                return 1;
            }
            if (options.frames < 0) break;
        }
        backend->Present();
        backend->Pace(Platform::Application::TargetFrameRate());
        if (options.progress && Platform::Time::GameTime() >= nextProgress) {
            const auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
            std::printf("t=%3.0fs runs=%d best=%d gems=%d pieces=%lld\n", Platform::Time::GameTime(),
                        bot != nullptr ? bot->Runs() : 0, save != nullptr ? save->GetHighestScore() : 0,
                        save != nullptr ? save->GetGems() : 0,
                        path != nullptr ? path->PiecesRecycled() - piecesAtStart : 0);
            std::fflush(stdout);
            nextProgress += 1.0;
        }
    }
    if (wantsScreenshot && frame < options.screenshotFrame) {
        std::fprintf(stderr, "skarn: the run ended before screenshot frame %lld\n", options.screenshotFrame);
    }

    // Counted over the frames only: shutting down (saving the record) is not part of the frame path.
    const std::uint64_t allocationsAfterWarmup =
        frame >= warmup ? Platform::AllocationStats::Count() - allocationsAtWarmup : 0;
    engine.SendApplicationQuit();
    Platform::Application::OnQuit().Raise();
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (options.summary) {
        nlohmann::ordered_json summary;
        summary["frames"] = frame;
        summary["simulatedSeconds"] = Platform::Time::GameTime();
        summary["wallSeconds"] = wallSeconds;
        summary["heapAllocationsAfterWarmup"] = allocationsAfterWarmup;
        summary["piecesRecycled"] = path != nullptr ? path->PiecesRecycled() - piecesAtStart : 0;
        if (bot != nullptr) {
            summary["runs"] = bot->Runs();
            summary["starsCollected"] = bot->StarsCollected();
        }
        if (auto* save = Velk::Games::Skarn::SaveDataManager::Instance()) {
            summary["gems"] = save->GetGems();
            summary["bestScore"] = save->GetHighestScore();
        }
        std::printf("%s\n", summary.dump().c_str());
    }
    Velk::Games::Skarn::PathLog::Close();
    engine.Reset();
    renderer.reset();
    backend.reset();
    return 0;
}

} // namespace Skarn::App
