// The recorder's cost per game frame and the player's: a headless frame (the fixed time step, no input),
// a window frame (a time step of its own, a tap every half second, a clock reading every 20 frames), and the same frames
// fed back. Counters: bytes recorded per frame, heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/loop/Backend.h"
#include "platform/core/AllocationStats.h"
#include "platform/core/Input.h"
#include "platform/core/UtcClock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/replay/Recording.h"
#include "platform/replay/SessionPlayer.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/scene/Engine.h"

namespace {

// One frame's worth of what a person's window session gives the recorder.
void WindowFrame(Platform::SessionRecorder& recorder, Platform::FrameLoop& loop, std::int64_t frame) {
    Platform::Input::BeginFrame();
    if (frame % 30 == 0) Platform::Input::PushPointerDown(120.0f + static_cast<float>(frame % 200), 700.0f, 1);
    if (frame % 30 == 6) Platform::Input::PushPointerUp(121.0f, 701.0f, 1);
    benchmark::DoNotOptimize(recorder.BeginGameFrame(0.0160f + 0.0003f * static_cast<float>(frame % 5), loop));
    // The daily gems' countdown reads the clock about three times a second while it shows.
    if (frame % 20 == 0) benchmark::DoNotOptimize(Platform::UtcClock::NowTicks());
}

template <class Frame>
void Record(benchmark::State& state, Frame frame) {
    Platform::Engine::Get().Reset();
    auto backend = Platform::MakeHeadlessBackend(false);
    Platform::FrameLoop loop(*backend);
    Platform::SessionRecorder recorder;
    recorder.Attach(loop);
    Platform::Input::SetScreenSize(540.0f, 960.0f);
    std::int64_t n = 0;
    for (; n < 1000; ++n) frame(recorder, loop, n);  // warm
    const std::size_t bytesBefore = recorder.BytesUsed();
    const std::uint64_t allocationsBefore = Platform::AllocationStats::Count();
    std::int64_t counted = 0;
    for (auto _ : state) {
        frame(recorder, loop, n++);
        ++counted;
    }
    state.counters["bytesPerFrame"] =
        counted > 0 ? static_cast<double>(recorder.BytesUsed() - bytesBefore) / static_cast<double>(counted) : 0.0;
    state.counters["allocationsPerFrame"] =
        counted > 0 ? static_cast<double>(Platform::AllocationStats::Count() - allocationsBefore) / static_cast<double>(counted) : 0.0;
    recorder.Detach();
    loop.Shutdown();
}

void BM_RecorderHeadlessFrame(benchmark::State& state) {
    Record(state, [](Platform::SessionRecorder& recorder, Platform::FrameLoop& loop, std::int64_t) {
        Platform::Input::BeginFrame();
        benchmark::DoNotOptimize(recorder.BeginGameFrame(1.0f / 60.0f, loop));
    });
}
// About 55 minutes of frames at 60 a second: within the recorder's reserve for a window session.
constexpr std::int64_t FramesMeasured = 200'000;
BENCHMARK(BM_RecorderHeadlessFrame)->Iterations(FramesMeasured);

void BM_RecorderWindowFrame(benchmark::State& state) { Record(state, WindowFrame); }
BENCHMARK(BM_RecorderWindowFrame)->Iterations(FramesMeasured);

void BM_PlayerWindowFrame(benchmark::State& state) {
    Platform::Engine::Get().Reset();
    auto backend = Platform::MakeHeadlessBackend(false);
    Platform::Recording recording;
    {
        Platform::FrameLoop loop(*backend);
        Platform::SessionRecorder recorder;
        recorder.Attach(loop);
        Platform::Input::SetScreenSize(540.0f, 960.0f);
        for (std::int64_t n = 0; n < 100'000; ++n) WindowFrame(recorder, loop, n);
        recording = recorder.Snapshot();
        recorder.Detach();
    }
    Platform::Engine::Get().Reset();
    Platform::FrameLoop loop(*backend);
    auto player = std::make_unique<Platform::SessionPlayer>(recording);
    player->Attach(loop);
    for (auto _ : state) {
        if (player->Finished()) {
            state.PauseTiming();
            player->Detach();
            player = std::make_unique<Platform::SessionPlayer>(recording);
            player->Attach(loop);
            state.ResumeTiming();
        }
        Platform::Input::BeginFrame();
        benchmark::DoNotOptimize(player->BeginGameFrame(0.0f, loop));
        benchmark::DoNotOptimize(Platform::UtcClock::NowTicks());
    }
    player->Detach();
    loop.Shutdown();
}
BENCHMARK(BM_PlayerWindowFrame);

} // namespace
