// The sounds' costs: synthesising the game's six sounds at start, and one frame's one-shots handed to
// the recording device (heap allocations per frame once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/audio/GameSounds.h"
#include "game/audio/Sounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/RecordingAudioDevice.h"
#include "platform/core/AllocationStats.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace {

// One iteration makes the whole set, so the reported time is the sum over all slots. Each clip is
// dropped at the end of its statement, which puts its release inside the timing too.
void BM_SynthesiseTheSixSounds(benchmark::State& state) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < Velk::Games::Skarn::Sounds::SlotCount; ++i) {
            benchmark::DoNotOptimize(Skarn::Content::GameSounds::Make(i));
        }
    }
}
BENCHMARK(BM_SynthesiseTheSixSounds)->Unit(benchmark::kMillisecond);

void BM_OneShotsOfAFrame(benchmark::State& state) {
    Platform::Engine::Get().Reset();
    Platform::RecordingAudioDevice device;
    Platform::AudioSystem::Reset();
    // The device lives on this stack frame, so the closing Reset of the audio system runs while it
    // still exists.
    Platform::AudioSystem::SetDevice(&device);
    auto* source = Platform::GameObject::Create("Speaker")->AddComponent<Platform::AudioSource>();
    // Slots 4 and 1 are Tap and GemObtained in the order of the recipe table. Both clips are made
    // before the count is read, so synthesis stays out of the figure.
    const auto tap = Skarn::Content::GameSounds::Make(4);
    const auto gem = Skarn::Content::GameSounds::Make(1);
    // Allocations made during these ten rounds happen before the count is read and are not charged
    // to a frame.
    for (int i = 0; i < 10; ++i) {
        source->PlayOneShot(tap);
        Platform::AudioSystem::Flush();
    }
    const std::uint64_t before = Platform::AllocationStats::Count();
    for (auto _ : state) {
        source->PlayOneShot(tap);
        source->PlayOneShot(gem, 0.8f);
        Platform::AudioSystem::Flush();
    }
    // The difference is divided as a double, so rare allocations still show: 5 over 1000
    // iterations gives 0.005.
    state.counters["allocationsPerFrame"] = benchmark::Counter(
        static_cast<double>(Platform::AllocationStats::Count() - before) / static_cast<double>(state.iterations()));
    Platform::AudioSystem::Reset();
    Platform::Engine::Get().Reset();
}
BENCHMARK(BM_OneShotsOfAFrame);

} // namespace
