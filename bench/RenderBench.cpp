// The cost of drawing the game's frame: the real main scene, played by the autoplay bot, drawn offscreen
// (the headless EGL context) at two window sizes. Each frame's draw is timed up to glFinish, so the time
// is the GPU's too, beside two floors measured on the same surface in the same frame: a bare clear, and
// the frame's own triangle count drawn as instanced lit cubes with the plainest shader. Reports p50 and
// p99 of each (milliseconds) and the frame over the cube floor. Meant to run on two threads of Mesa's
// software renderer (LP_NUM_THREADS=2, set here when the environment has no value).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "content/ContentRegistration.h"
#include "content/scenes/MainScene.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/RenderBaseline.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/PreferencesStore.h"

namespace {
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int WarmUpFrames = 240;

// The main scene with a fresh record in a scratch directory.
class DrawnMainScene {
public:
    explicit DrawnMainScene(unsigned seed) {
        _dir = (std::filesystem::temp_directory_path() / ("skarn-render-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(_dir);
        Platform::Log::SetEchoLevel(Platform::LogType::Error);
        Platform::Engine::Get().Reset();
        Platform::Random::InitState(seed);
        Platform::PreferencesStore::Shared().Open(_dir);
        _error = Skarn::Content::LoadContent(Skarn::Content::ContentDirectory() + "/game.json");
        if (!_error.empty()) return;
        Skarn::Content::RegisterScenes();
        Platform::SceneManager::LoadScene(Skarn::Content::MainScene::Name);
    }
    ~DrawnMainScene() {
        Platform::Engine::Get().Reset();
        Platform::PreferencesStore::Shared().Close();
        std::filesystem::remove_all(_dir);
    }
    const std::string& Error() const { return _error; }

private:
    std::string _dir;
    std::string _error;
};

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

template <class Draw>
double MillisecondsToFinish(Draw&& draw) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    Platform::RenderBaseline::Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One iteration is one frame: the game's logic (untimed), then its draw, the clear and the cubes.
void BM_MainSceneDrawFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    auto backend = Platform::MakeHeadlessBackend(true, FrameTime, width, height);
    if (const std::string error = backend->Init(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Platform::Renderer renderer;
        Platform::RenderBaseline baseline;
        if (!renderer.Error().empty() || !baseline.Error().empty()) {
            state.SkipWithError((renderer.Error() + baseline.Error()).c_str());
            return;
        }
        DrawnMainScene scene(7);  // freed before the renderer: its meshes give back their GPU objects
        if (!scene.Error().empty()) {
            state.SkipWithError(scene.Error().c_str());
            return;
        }
        Platform::GameObject::Create("AutoplayBot")->AddComponent<Skarn::App::AutoplayBot>(7u, 0.05);
        Platform::Engine& engine = Platform::Engine::Get();
        for (int i = 0; i < WarmUpFrames; ++i) {
            engine.Frame(FrameTime);
            renderer.Render(width, height);
        }
        Platform::RenderBaseline::Finish();

        std::vector<double> game, clear, cubes;
        const auto frames = static_cast<std::size_t>(state.max_iterations);
        game.reserve(frames);
        clear.reserve(frames);
        cubes.reserve(frames);
        double triangles = 0.0, drawCalls = 0.0;
        for (auto _ : state) {
            engine.Frame(FrameTime);
            const double gameMs = MillisecondsToFinish([&] { renderer.Render(width, height); });
            const std::size_t frameTriangles = renderer.LastFrame().Triangles;
            triangles += static_cast<double>(frameTriangles);
            drawCalls += static_cast<double>(renderer.LastFrame().DrawCalls);
            clear.push_back(MillisecondsToFinish([&] { baseline.Clear(width, height); }));
            cubes.push_back(MillisecondsToFinish([&] { baseline.DrawCubes(frameTriangles, width, height); }));
            game.push_back(gameMs);
            state.SetIterationTime(gameMs / 1000.0);
        }
        const double count = static_cast<double>(game.size());
        const double gameP50 = Percentile(game, 0.5), gameP99 = Percentile(game, 0.99);
        const double cubesP50 = Percentile(cubes, 0.5), cubesP99 = Percentile(cubes, 0.99);
        state.counters["game_p50_ms"] = gameP50;
        state.counters["game_p99_ms"] = gameP99;
        state.counters["clear_p50_ms"] = Percentile(clear, 0.5);
        state.counters["clear_p99_ms"] = Percentile(clear, 0.99);
        state.counters["cubes_p50_ms"] = cubesP50;
        state.counters["cubes_p99_ms"] = cubesP99;
        state.counters["ratio_p50"] = cubesP50 > 0.0 ? gameP50 / cubesP50 : 0.0;
        state.counters["ratio_p99"] = cubesP99 > 0.0 ? gameP99 / cubesP99 : 0.0;
        state.counters["triangles"] = triangles / count;
        state.counters["drawCalls"] = drawCalls / count;
    }
}
BENCHMARK(BM_MainSceneDrawFrame)
    ->Args({540, 960})
    ->Args({1280, 720})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
