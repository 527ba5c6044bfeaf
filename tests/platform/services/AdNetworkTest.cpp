/*
 * Drives the simulated ad network frame by frame and checks when, on which thread and in which
 * order its events reach a listener. A test configures the network, registers the recorder,
 * requests an ad and steps the world until the latency has passed; the recorder keeps every event
 * with its frame and thread. The network is global state, so the fixture resets it before and
 * after each test. Further tests cover destroyed ads, seeded fill results, the course of a
 * rewarded video and allocations in a warm fetch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/WorkerThreads.h"
#include "platform/services/AdNetwork.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {
using Platform::AdEvent;
using Platform::AdFormat;
using Platform::AdNetwork;

struct Recorder final : Platform::AdListener {
    struct Entry {
        AdFormat format;
        AdEvent event;
        std::string message;
        int frame;
        bool onMainThread;
    };
    void OnAdEvent(AdFormat format, AdEvent event, const std::string& message) override {
        // Frame and thread are taken inside the callback, because by the time a test looks at the
        // entry it is back on the main thread.
        entries.push_back({format, event, message, Platform::Time::FrameCount(),
                           std::this_thread::get_id() == mainThread});
    }
    // Reduces the entries to their event kinds, so a test can compare a whole sequence at once.
    std::vector<AdEvent> Events() const {
        std::vector<AdEvent> events;
        for (const Entry& e : entries) events.push_back(e.event);
        return events;
    }
    // Set when the fixture is constructed, which happens on the thread that runs the test.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Entry> entries;
};

class AdNetworkThreadTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AdNetwork::Reset();
        // Room for 64 entries keeps the recorder itself from allocating in the allocation test,
        // which records far fewer. clear() keeps this capacity.
        recorder.entries.reserve(64);
    }
    void TearDown() override {
        // The reset and the stop of the worker threads come before the world is torn down and
        // before the recorder, a fixture member, is destroyed.
        AdNetwork::Reset();
        Platform::WorkerThreads::StopAll();
        TestWorld::TearDown();
    }
    void Configure(double fillRate, bool offline = false, std::uint32_t seed = 1) {
        AdNetwork::Settings settings;
        settings.LoadLatencySeconds = 0.5;  // frame 30 at 1/60 s
        settings.FillRate = fillRate;
        settings.VideoSeconds = 5.0;        // 300 frames
        settings.Offline = offline;
        settings.Seed = seed;
        AdNetwork::Configure(settings);
    }
    Recorder recorder;
};

TEST_F(AdNetworkThreadTest, LoadsAnswerOnTheNetworkThreadAtTheFrameTheirLatencyHasPassed) {
    struct Case {
        const char* name;
        double fillRate;
        bool offline;
        AdEvent expected;
        const char* message;
    };
    const Case cases[] = {
        {"filled", 1.0, false, AdEvent::Loaded, ""},
        {"no fill", 0.0, false, AdEvent::FailedToLoad, "No fill"},
        {"offline", 1.0, true, AdEvent::FailedToLoad, "Network error: no connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset gives each case a network without leftovers. The frame counter runs on across
        // cases, so each one measures from its own start.
        AdNetwork::Reset();
        Configure(c.fillRate, c.offline);
        recorder.entries.clear();
        const int start = Platform::Time::FrameCount();
        Platform::InterstitialAd* ad = AdNetwork::CreateInterstitial("unit-i");
        ASSERT_NE(ad, nullptr);
        ad->SetListener(&recorder);
        ad->LoadAd();
        // With a latency of 0.5 s at 60 frames a second the answer is due on frame 30: 29 steps
        // must bring nothing and one more step exactly one event.
        Step(29);
        EXPECT_TRUE(recorder.entries.empty());
        Step(1);
        ASSERT_EQ(recorder.entries.size(), 1u);
        const Recorder::Entry& e = recorder.entries[0];
        EXPECT_EQ(e.format, AdFormat::Interstitial);
        EXPECT_EQ(e.event, c.expected);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.frame, start + 30);
        EXPECT_FALSE(e.onMainThread);
        EXPECT_EQ(ad->IsLoaded(), c.expected == AdEvent::Loaded);
        AdNetwork::Destroy(ad);
    }
}

TEST_F(AdNetworkThreadTest, ADestroyedInterstitialIsNeverAnswered) {
    Configure(1.0);
    Platform::InterstitialAd* first = AdNetwork::CreateInterstitial("unit-a");
    first->SetListener(&recorder);
    first->LoadAd();
    // Destroyed while its answer is still pending. The second ad also has the recorder as its
    // listener but asks for nothing, so an answer handed to the wrong ad would show up as an
    // entry.
    AdNetwork::Destroy(first);
    Platform::InterstitialAd* second = AdNetwork::CreateInterstitial("unit-b");
    second->SetListener(&recorder);
    // Runs ten frames past the 30 at which the first ad's answer was due.
    Step(40);
    EXPECT_TRUE(recorder.entries.empty()) << "the slot was reused, but the answer belonged to the old ad";
    EXPECT_EQ(AdNetwork::LiveInterstitialCount(), 1);
    EXPECT_EQ(second->AdUnit(), "unit-b");
}

TEST_F(AdNetworkThreadTest, TheFillRateDrawsFromTheNetworksOwnSeed) {
    // Runs 40 loads one after the other, each stepped to its answer, and returns the results in
    // order. The listener is added again because every run starts with a reset.
    auto outcomes = [&](std::uint32_t seed) {
        AdNetwork::Reset();
        Configure(0.5, false, seed);
        recorder.entries.clear();
        AdNetwork::AddRewardedListener(&recorder);
        for (int i = 0; i < 40; ++i) {
            AdNetwork::LoadRewarded("unit-r");
            Step(30);
        }
        return recorder.Events();
    };
    const std::vector<AdEvent> first = outcomes(7);
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(outcomes(7), first);
    const auto loaded = std::count(first.begin(), first.end(), AdEvent::Loaded);
    // At a fill rate of 0.5 about 20 of 40 loads succeed. The wide bounds only rule out a draw
    // that ignores the rate.
    EXPECT_GT(loaded, 8);
    EXPECT_LT(loaded, 32);
    // Two runs of 40 loads came before this, yet the sum is 40, so the reset clears the statistics
    // too.
    EXPECT_EQ(AdNetwork::CurrentStats().Loaded + AdNetwork::CurrentStats().Failed, 40);
}

TEST_F(AdNetworkThreadTest, ARewardedVideoWatchedToTheEndRewardsThenCloses) {
    Configure(1.0);
    AdNetwork::AddRewardedListener(&recorder);
    AdNetwork::LoadRewarded("unit-r");
    Step(30);
    ASSERT_TRUE(AdNetwork::IsRewardedLoaded());
    AdNetwork::ShowRewarded();
    const int shownAt = Platform::Time::FrameCount();
    EXPECT_TRUE(AdNetwork::IsVideoShowing());
    EXPECT_NEAR(AdNetwork::VideoSecondsLeft(Platform::Time::RealtimeSinceStartup()), 5.0, 1e-9);
    // The video lasts 300 frames: after 299 it still shows, and the next step ends it.
    Step(299);
    EXPECT_TRUE(AdNetwork::IsVideoShowing());
    Step(1);
    EXPECT_FALSE(AdNetwork::IsVideoShowing());
    EXPECT_EQ(recorder.Events(), (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opening, AdEvent::Rewarded,
                                                        AdEvent::Closed}));
    // Entry 0 is the load. Opening arrives one frame after the call to show, and the reward on the
    // frame where the video ends.
    EXPECT_EQ(recorder.entries[1].frame, shownAt + 1);
    EXPECT_EQ(recorder.entries[2].frame, shownAt + 300);
    EXPECT_FALSE(AdNetwork::IsRewardedLoaded()) << "a shown video is used up";
    EXPECT_EQ(AdNetwork::CurrentStats().RewardedShown, 1);
    EXPECT_EQ(AdNetwork::CurrentStats().Rewarded, 1);
}

TEST_F(AdNetworkThreadTest, ClosingEarlyEarnsNothingAndShowingWithoutAVideoReportsNothing) {
    Configure(1.0);
    AdNetwork::AddRewardedListener(&recorder);
    // Nothing has been loaded yet, so this call leaves a warning in the log and sends the listener
    // no event.
    AdNetwork::ShowRewarded();
    Step(5);
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);

    AdNetwork::LoadRewarded("unit-r");
    Step(30);
    AdNetwork::ShowRewarded();
    Step(120);
    AdNetwork::CloseVideo();
    // The video is closed after 120 of its 300 frames. Stepping 400 more goes well past its
    // natural end, where a reward that was still scheduled would appear.
    Step(400);
    EXPECT_EQ(recorder.Events(), (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opening, AdEvent::Closed}));
    EXPECT_EQ(AdNetwork::CurrentStats().Rewarded, 0);
}

TEST_F(AdNetworkThreadTest, AWarmFetchAndItsAnswerAllocateNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    Configure(1.0);
    AdNetwork::AddRewardedListener(&recorder);
    auto cycle = [&] {
        // Both unit ids are too long for a string to hold inline, so a copy into a fresh string
        // would be counted.
        Platform::InterstitialAd* ad = AdNetwork::CreateInterstitial("a-unit-id-longer-than-the-short-string-buffer");
        ad->SetListener(&recorder);
        ad->LoadAd();
        AdNetwork::LoadRewarded("another-unit-id-longer-than-the-short-string-buffer");
        Step(31);
        AdNetwork::Destroy(ad);
    };
    for (int i = 0; i < 6; ++i) cycle();  // warm: the schedule, the queue and the pools have grown
    EXPECT_EQ(Testing::AllocationsDuring(cycle), 0u);
}

} // namespace
