// The runner's costs: the per-frame downward ray over a ring of lane tiles, and whole frames of the main
// scene played by the autoplay bot (simulated seconds per wall second, heap allocations per frame after
// warm-up, runs and best score), and the frame of a tap against the first frame the runner moves.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "app/GameBoot.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/SaveDataManager.h"
#include "platform/core/AllocationStats.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/PreferencesStore.h"

namespace {
constexpr float FrameTime = 1.0f / 60.0f;

// A ring like the path's: pieces of three 1 x 1 tiles around the z axis, turned a little each frame.
void BM_RaycastAllOverRing(benchmark::State& state) {
    Platform::Engine::Get().Reset();
    const int pieces = static_cast<int>(state.range(0));
    const float radius = 20.0f;
    Platform::GameObject* ring = Platform::GameObject::Create("Ring");
    ring->GetTransform().SetPosition({0.0f, radius, 0.0f});
    const float step = 360.0f / static_cast<float>(pieces);
    for (int k = 0; k < pieces; ++k) {
        Platform::GameObject* pivot = Platform::GameObject::Create("Pivot", &ring->GetTransform());
        pivot->GetTransform().SetLocalRotation(Platform::Math::Euler(0.0f, 0.0f, step * static_cast<float>(k)));
        for (int lane = 0; lane < 3; ++lane) {
            Platform::GameObject* tile = Platform::GameObject::Create("Tile", &pivot->GetTransform());
            tile->GetTransform().SetLocalPosition({0.0f, -radius, static_cast<float>(lane - 1)});
            auto* box = tile->AddComponent<Platform::BoxCollider>();
            box->Center = {0.0f, -0.25f, 0.0f};
            box->Size = {1.0f, 0.5f, 1.0f};
        }
    }
    std::vector<Platform::RaycastHit> hits;
    hits.reserve(16);
    std::size_t found = 0;
    for (auto _ : state) {
        ring->GetTransform().Rotate({0.0f, 0.0f, -0.2f});  // the ring turns: world matrices are recomputed
        found += Platform::Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.0f, hits);
    }
    benchmark::DoNotOptimize(found);
    state.counters["colliders"] = 3.0 * pieces;
    state.counters["hitsPerRay"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    Platform::Engine::Get().Reset();
}
BENCHMARK(BM_RaycastAllOverRing)->Arg(60)->Arg(120)->Arg(240);

// The real main scene, booted as the app boots it, with a fresh record in a scratch directory.
class MainSceneRun {
public:
    explicit MainSceneRun(unsigned seed) {
        _dir = (std::filesystem::temp_directory_path() / ("skarn-runner-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(_dir);
        Platform::Log::SetEchoLevel(Platform::LogType::Error);
        Skarn::App::BootOptions options;
        options.Seed = seed;
        options.DataDir = _dir;
        _error = _boot.Start(options);
    }
    ~MainSceneRun() {
        _boot.Shutdown();
        std::filesystem::remove_all(_dir);
    }
    const std::string& Error() const { return _error; }
    Platform::FrameLoop& Loop() { return _boot.Loop(); }

private:
    std::string _dir;
    std::string _error;
    Skarn::App::GameBoot _boot;
};

// Whole frames of the game played by the bot (seed 7, the default miss rate), as the headless app runs
// them but without its loop: after 600 warm-up frames each iteration is one frame.
void BM_MainSceneAutoplayFrame(benchmark::State& state) {
    MainSceneRun run(7);
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    auto* bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<Skarn::App::AutoplayBot>(
        7u, 0.05, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>(), run.Loop());
    Platform::FrameLoop& loop = run.Loop();
    for (int i = 0; i < 600; ++i) loop.Step();
    const std::uint64_t allocationsBefore = Platform::AllocationStats::Count();
    const int runsBefore = bot->RunsEnded();
    long long frames = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        loop.Step();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["simPerWall"] = static_cast<double>(frames) * FrameTime / wall;
    state.counters["allocsPerFrame"] =
        static_cast<double>(Platform::AllocationStats::Count() - allocationsBefore) / static_cast<double>(frames);
    state.counters["runsEnded"] = bot->RunsEnded() - runsBefore;
    state.counters["bestScore"] = bot->BestScore();
    state.counters["stars"] = static_cast<double>(bot->StarsCollected());
}
BENCHMARK(BM_MainSceneAutoplayFrame)->Iterations(36000)->Unit(benchmark::kMicrosecond);

// Presses one key in the next frame, right after the backend's poll (which starts the frame's input).
class KeyPresser final : public Platform::FrameObserver {
public:
    Platform::Key pending = Platform::Key::Other;
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) override {
        if (stage != Platform::FrameStage::PollEvents || pending == Platform::Key::Other) return;
        Platform::Input::PushKeyDown(pending);
        pending = Platform::Key::Other;
    }
};

// Played with the keys through the screens' keyboard controls: each iteration taps Left or Right in a run (towards
// the other lanes in turn) and checks that the runner moves in that same frame. Reports the frames from
// tap to first move (goal 0) and the heap allocations of tap frames and of crash frames (goal 0 each).
void BM_TapFrameToFirstMove(benchmark::State& state) {
    MainSceneRun run(7);
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    // Whole frames of the loop (pointer events, layout and audio included), the key pushed after the poll.
    Platform::FrameLoop& loop = run.Loop();
    KeyPresser presser;
    loop.AddObserver(presser);
    loop.Step();
    // The main menu opens once the outside services are ready.
    for (int i = 0; i < 600; ++i) {
        const auto* canvas = Velk::Games::Skarn::GameCanvas::Instance();
        if (canvas != nullptr && canvas->PanelMainMenu()->CurrentState() == Velk::UI::VelkPanel::State::Open) break;
        loop.Step();
    }
    auto* runner = Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>();
    long long crashes = 0, taps = 0;
    std::uint64_t crashAllocations = 0, tapAllocations = 0;
    int worstDelay = 0;
    bool towardsLeft = true;
    // One frame, with a key pressed in it or not; counts the allocations of crash frames.
    auto frame = [&](bool press, Platform::Key key) -> std::uint64_t {
        const bool wasMoving = runner->IsMoving();
        presser.pending = press ? key : Platform::Key::Other;
        const std::uint64_t before = Platform::AllocationStats::Count();
        loop.Step();
        const std::uint64_t spent = Platform::AllocationStats::Count() - before;
        if (wasMoving && !runner->IsMoving()) {
            ++crashes;
            crashAllocations += spent;
        }
        return spent;
    };
    auto idle = [&](int frames) {
        for (int i = 0; i < frames; ++i) frame(false, Platform::Key::Other);
    };
    // Warm-up: one whole run with a crash, so that pools and buffers have grown.
    frame(true, Platform::Key::Space);
    while (runner->IsMoving()) idle(1);
    idle(60);
    crashes = 0;
    crashAllocations = 0;
    frame(true, Platform::Key::Space);  // the game over's menu button
    frame(true, Platform::Key::Space);  // the main menu's start button
    idle(30);
    for (auto _ : state) {
        if (!runner->IsMoving()) {  // crashed: let the throw show, reset, start again
            idle(60);
            frame(true, Platform::Key::Space);
            frame(true, Platform::Key::Space);
            idle(30);
            continue;
        }
        const int lane = runner->CurrentLane();
        if (lane == 1) towardsLeft = false;
        if (lane == -1) towardsLeft = true;
        const float zBefore = runner->GetTransform().GetPosition().z;
        const std::uint64_t spent = frame(true, towardsLeft ? Platform::Key::Left : Platform::Key::Right);
        if (runner->IsMoving()) {
            ++taps;
            tapAllocations += spent;
            int delay = 0;
            while (runner->GetTransform().GetPosition().z == zBefore && delay < 30) {
                idle(1);
                ++delay;
            }
            worstDelay = std::max(worstDelay, delay);
        }
        idle(14);  // the move and the tilt end
    }
    loop.RemoveObserver(presser);
    state.counters["taps"] = static_cast<double>(taps);
    state.counters["tapToMoveFrames"] = worstDelay;
    state.counters["allocsPerTapFrame"] = taps > 0 ? static_cast<double>(tapAllocations) / static_cast<double>(taps) : 0.0;
    state.counters["crashes"] = static_cast<double>(crashes);
    state.counters["allocsPerCrashFrame"] =
        crashes > 0 ? static_cast<double>(crashAllocations) / static_cast<double>(crashes) : 0.0;
}
BENCHMARK(BM_TapFrameToFirstMove)->Iterations(400)->Unit(benchmark::kMicrosecond);

} // namespace
