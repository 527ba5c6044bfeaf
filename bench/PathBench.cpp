// One frame of the turning, recycling ring in steady state: the path of the real content (game.json and
// the path templates), running at the first hero's speed after a warm-up through every ambient.
// Reports per frame: heap allocations ("allocsPerFrame", goal 0) and pieces recycled ("recycledPerFrame").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "content/ContentRegistration.h"
#include "content/path/PathBuilder.h"
#include "content/scenes/MainSceneContext.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/ObstaclePool.h"
#include "game/path/PathGenerator.h"
#include "game/progression/SaveDataManager.h"
#include "platform/core/AllocationStats.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace {

using namespace Velk::Games::Skarn;

constexpr float kFrame = 1.0f / 60.0f;

// Builds the definitions, the save data manager and the path (nothing else of the main scene), starts a
// run and turns the ring through every ambient twice so that every pool has grown to what it needs.
PathGenerator* BuildWarmRing() {
    Platform::Engine::Get().Reset();
    Platform::Log::SetEchoLevel(Platform::LogType::Error);
    Platform::Random::InitState(7);
    if (const std::string error = Skarn::Content::LoadContent(Skarn::Content::ContentDirectory() + "/game.json"); !error.empty()) {
        std::fprintf(stderr, "PathBench: %s\n", error.c_str());
        return nullptr;
    }
    Platform::SceneManager::Register("PathBench", [](Platform::Scene&) {
        Skarn::Content::MainSceneContext context;
        Platform::GameObject::Create("GameDef")->AddComponent<Game>()->Assign(Skarn::Content::Definitions());
        Platform::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
        // The run is started by the game manager; a crash source that never crashes stands in for the runner.
        auto* manager = Platform::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->_playerController = Platform::GameObject::Create("Runner")->AddComponent<CrashSource>();
        Skarn::Content::PathBuilder::Build(context);
    });
    Platform::SceneManager::LoadScene("PathBench");
    auto* generator = Platform::FindObjectOfType<PathGenerator>();
    Platform::Engine::Get().Frame(kFrame);
    GameManager::Instance()->StartGame();
    int cycle = 0;
    for (const AmbientDef& ambient : Game::Ambients()) cycle += ambient.Duration;
    while (generator->PathPiecesPlaced() < 2 * cycle + generator->_numPaths) Platform::Engine::Get().Frame(kFrame);
    return generator;
}

void BM_PathRingFrame(benchmark::State& state) {
    // Built once: the benchmark library calls this function several times to size its runs.
    static PathGenerator* const generator = BuildWarmRing();
    if (generator == nullptr) {
        state.SkipWithError("the content did not load");
        return;
    }
    Platform::Engine& engine = Platform::Engine::Get();
    const long long recycledBefore = generator->PiecesRecycled();
    const std::uint64_t allocationsBefore = Platform::AllocationStats::Count();
    for (auto _ : state) engine.Frame(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocsPerFrame"] = static_cast<double>(Platform::AllocationStats::Count() - allocationsBefore) / frames;
    state.counters["recycledPerFrame"] = static_cast<double>(generator->PiecesRecycled() - recycledBefore) / frames;
}
BENCHMARK(BM_PathRingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
