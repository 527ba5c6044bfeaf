// The main thread's cost of the ad network's answers: one interstitial fetch answered on the network's
// thread (the frame that hands the answer over waits until it has run), and one frame with nothing due.
#include <benchmark/benchmark.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/AdNetwork.h"

namespace {

struct CountingListener final : Platform::AdListener {
    void OnAdEvent(Platform::AdFormat, Platform::AdEvent, const std::string&) override { ++events; }
    long long events = 0;
};

void BM_InterstitialFetchAnsweredOnTheNetworkThread(benchmark::State& state) {
    Platform::AdNetwork::Reset();
    Platform::AdNetwork::Settings settings;
    settings.LoadLatencySeconds = 0.0;
    Platform::AdNetwork::Configure(settings);
    CountingListener listener;
    for (auto _ : state) {
        Platform::InterstitialAd* ad = Platform::AdNetwork::CreateInterstitial("skarn-desktop-interstitial");
        ad->SetListener(&listener);
        ad->LoadAd();
        Platform::AdNetwork::RunDueForTests(0.0);
        Platform::AdNetwork::Destroy(ad);
    }
    state.counters["events"] = static_cast<double>(listener.events);
    Platform::MainThreadQueue::Clear();
    Platform::AdNetwork::Reset();
    Platform::WorkerThreads::StopAll();
}
BENCHMARK(BM_InterstitialFetchAnsweredOnTheNetworkThread);

void BM_FrameWithNothingDue(benchmark::State& state) {
    Platform::AdNetwork::Reset();
    for (auto _ : state) {
        Platform::AdNetwork::RunDueForTests(1.0);
        benchmark::DoNotOptimize(Platform::AdNetwork::IsVideoShowing());
    }
}
BENCHMARK(BM_FrameWithNothingDue);

} // namespace
