// What the portable trigonometry costs beside the C library's: a call on angles of the game's range
// (the path's turns, the runner's hops), and an Euler rotation made and read back, as the scene does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/math/Math.h"
#include "platform/math/Trig.h"

namespace {

std::vector<float> Angles() {
    std::vector<float> angles(1024);
    for (std::size_t i = 0; i < angles.size(); ++i) angles[i] = -7.0f + 14.0f * static_cast<float>(i) / 1024.0f;
    return angles;
}

template <class Function>
void Sweep(benchmark::State& state, Function function) {
    const std::vector<float> angles = Angles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const float a : angles) sum += function(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(angles.size()));
}

void BM_TrigSin(benchmark::State& state) { Sweep(state, [](float a) { return Platform::Math::Trig::Sin(a); }); }
void BM_LibmSin(benchmark::State& state) { Sweep(state, [](float a) { return std::sin(a); }); }
void BM_TrigAtan2(benchmark::State& state) { Sweep(state, [](float a) { return Platform::Math::Trig::Atan2(a, 0.7f); }); }
void BM_LibmAtan2(benchmark::State& state) { Sweep(state, [](float a) { return std::atan2(a, 0.7f); }); }
BENCHMARK(BM_TrigSin);
BENCHMARK(BM_LibmSin);
BENCHMARK(BM_TrigAtan2);
BENCHMARK(BM_LibmAtan2);

void BM_EulerRoundTrip(benchmark::State& state) {
    Sweep(state, [](float a) { return Platform::Math::ToEuler(Platform::Math::Euler(a * 10.0f, a * 40.0f, a * 25.0f)).y; });
}
BENCHMARK(BM_EulerRoundTrip);

} // namespace
