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
#include "app/GameBoot.h"
#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameStage.h"
#include "platform/render/RenderBaseline.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace {
constexpr int WarmUpFrames = 240;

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

// One iteration is one frame of the booted game: its logic, then (in the loop's draw stage) its draw,
// the clear and the cubes, each timed on its own.
void BM_MainSceneDrawFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("skarn-render-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    Platform::Log::SetEchoLevel(Platform::LogType::Error);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Skarn::App::BootOptions options;
    options.Rendering = true;
    options.Width = width;
    options.Height = height;
    options.Seed = 7;
    options.DataDir = dir;
    Skarn::App::GameBoot boot;
    if (const std::string error = boot.Start(options); !error.empty() || boot.Renderer() == nullptr) {
        state.SkipWithError(error.empty() ? "the offscreen context cannot render" : error.c_str());
        return;
    }
    {
        Platform::Renderer& renderer = *boot.Renderer();
        Platform::RenderBaseline baseline;  // freed before the boot frees the context
        if (!baseline.Error().empty()) {
            state.SkipWithError(baseline.Error().c_str());
            return;
        }
        Platform::GameObject::Create("AutoplayBot")
            ->AddComponent<Skarn::App::AutoplayBot>(7u, 0.05,
                                                    Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>());
        Platform::FrameLoop& loop = boot.Loop();
        for (int i = 0; i < WarmUpFrames; ++i) loop.Step();
        Platform::RenderBaseline::Finish();

        std::vector<double> game, clear, cubes;
        const auto frames = static_cast<std::size_t>(state.max_iterations);
        game.reserve(frames);
        clear.reserve(frames);
        cubes.reserve(frames);
        double triangles = 0.0, drawCalls = 0.0;
        loop.SetStageWork(Platform::FrameStage::DrawWorld, [&] {
            game.push_back(MillisecondsToFinish([&] { renderer.Render(width, height); }));
            const std::size_t frameTriangles = renderer.LastFrame().Triangles;
            triangles += static_cast<double>(frameTriangles);
            drawCalls += static_cast<double>(renderer.LastFrame().DrawCalls);
            clear.push_back(MillisecondsToFinish([&] { baseline.Clear(width, height); }));
            cubes.push_back(MillisecondsToFinish([&] { baseline.DrawCubes(frameTriangles, width, height); }));
        });
        for (auto _ : state) {
            const std::size_t before = game.size();
            loop.Step();
            state.SetIterationTime(game.size() > before ? game.back() / 1000.0 : 0.0);
        }
        loop.SetStageWork(Platform::FrameStage::DrawWorld, {});

        const double count = std::max<double>(1.0, static_cast<double>(game.size()));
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
    boot.Shutdown();
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_MainSceneDrawFrame)
    ->Args({540, 960})
    ->Args({1280, 720})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
