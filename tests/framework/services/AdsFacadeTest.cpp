/*
 * Drives the static Ads facade with two adapters: a simulated one that answers inside the call,
 * and the device one that works through Platform::AdNetwork and answers later from another thread.
 * RecordingDelegate turns each callback into a line of text and notes whether it came off the main
 * thread, so a test can compare whole event sequences. Facade, adapter maker and network are
 * static, hence the resets on both sides of each test. With the device adapter, events are read
 * after enough steps for the simulated latency to pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/services/Ads.h"
#include "framework/services/AdsDelegate.h"
#include "framework/services/AdsFactory.h"
#include "framework/services/AdsObjectEditor.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/AdNetwork.h"
#include "support/TestWorld.h"

namespace {
using Velk::ThirdParties::Ads::Ads;
using Velk::ThirdParties::Ads::AdsFactory;
using AdTypes = Ads::AdTypes;

// Writes every event as "Loaded BANNER", "Close VIDEOREWARDED Admob", ...
struct RecordingDelegate final : Velk::ThirdParties::Ads::AdsDelegate {
    void OnAdsLoaded(AdTypes type) override { Add("Loaded", type, ""); }
    // The description takes the provider's place in the line, giving "Error INTERSTITIAL No fill";
    // the last argument is not recorded.
    void OnError(const std::string& description, AdTypes type, const std::string&) override {
        Add("Error", type, description);
    }
    void OnClick(AdTypes type, const std::string& provider, const std::string& zone) override { Add("Click", type, provider, zone); }
    void OnClose(AdTypes type, const std::string& provider, const std::string& zone) override { Add("Close", type, provider, zone); }
    void OnShow(AdTypes type, const std::string& provider, const std::string& zone) override { Add("Show", type, provider, zone); }
    void OnReward(AdTypes type, const std::string& provider, const std::string& zone) override { Add("Reward", type, provider, zone); }

    // Empty parts are left out together with their separator, so a reward with an empty provider
    // reads "Reward VIDEOREWARDED" with no trailing space.
    void Add(const char* what, AdTypes type, const std::string& extra, const std::string& zone = "") {
        std::string line = std::string(what) + " " + Velk::ThirdParties::Ads::AdTypeName(type);
        if (!extra.empty()) line += " " + extra;
        if (!zone.empty()) line += " zone:" + zone;
        events.push_back(line);
        offMainThread.push_back(std::this_thread::get_id() != mainThread);
    }
    // Empties events but leaves offMainThread alone, so the thread flags add up over the whole
    // test.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    // Set when the delegate is constructed, which is on the thread that runs the test.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    std::vector<bool> offMainThread;
};

class AdsFacadeTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Ads::Reset();
        // With no maker set, Init ends up with the adapter that talks to AdNetwork; the device
        // tests below rely on that.
        AdsFactory::SetAdapterMaker({});
        Platform::AdNetwork::Reset();
        Platform::AdNetwork::Settings settings;
        // The step counts in the tests depend on these times: 6 steps must cover the 0.1 s load
        // and 61 steps the 1 s video.
        settings.LoadLatencySeconds = 0.1;
        settings.VideoSeconds = 1.0;
        Platform::AdNetwork::Configure(settings);
    }
    void TearDown() override {
        // Ads was given a plain pointer to receiver, so it is reset while the fixture, and
        // receiver with it, still exists.
        Ads::Reset();
        AdsFactory::SetAdapterMaker({});
        Platform::AdNetwork::Reset();
        Platform::WorkerThreads::StopAll();
        TestWorld::TearDown();
    }
    RecordingDelegate receiver;
};

TEST_F(AdsFacadeTest, OperationsBeforeInitDoNothingAndASecondInitChangesNothing) {
    Ads::FetchInterstitialAd("unit");
    Ads::ShowVideoRewardedWithZone("");
    EXPECT_FALSE(Ads::IsInitialized());
    int made = 0;
    // Counts the adapters made, which shows that the second Init builds none.
    AdsFactory::SetAdapterMaker([&made] {
        ++made;
        return std::make_unique<Velk::ThirdParties::Ads::AdsObjectEditor>();
    });
    Ads::Init("app", &receiver);
    RecordingDelegate other;
    Ads::Init("another-app", &other);
    EXPECT_EQ(made, 1);
    // Fetched after both Init calls, so the event reaching receiver shows that the first delegate
    // stayed in place.
    Ads::FetchInterstitialAd("unit");
    EXPECT_EQ(receiver.Take(), std::vector<std::string>{"Loaded INTERSTITIAL"});
    EXPECT_TRUE(other.events.empty());
}

TEST_F(AdsFacadeTest, TheSimulatedAdapterAnswersInsideTheCall) {
    AdsFactory::SetAdapterMaker([] { return std::make_unique<Velk::ThirdParties::Ads::AdsObjectEditor>(); });
    Ads::Init("app", &receiver);
    Ads::FetchInterstitialAd("i");
    EXPECT_EQ(receiver.Take(), std::vector<std::string>{"Loaded INTERSTITIAL"}) << "before the fetch returned";
    Ads::FetchRewardedVideoAd("r");
    EXPECT_EQ(receiver.Take(), std::vector<std::string>{"Reward VIDEOREWARDED"}) << "an empty provider";
    Ads::FetchBannerAd("b");
    Ads::ShowVideoRewardedWithZone("");
    // In this adapter neither the banner fetch nor the rewarded show reports anything.
    EXPECT_TRUE(receiver.events.empty());
}

TEST_F(AdsFacadeTest, TheDeviceAdapterPreparesBannersWithoutRequestingThemThread) {
    Ads::Init("skarn-app", &receiver);
    EXPECT_EQ(Platform::AdNetwork::AppId(), "skarn-app");
    Ads::FetchBannerAd("b0");
    // The second fetch replaces the first placement, which leaves one live banner instead of two.
    Ads::FetchBannerAd("b1");
    Step(30);
    EXPECT_EQ(Platform::AdNetwork::LiveBannerCount(), 1) << "the first placement was destroyed";
    EXPECT_TRUE(receiver.events.empty()) << "no banner ad was requested";
    EXPECT_EQ(Platform::AdNetwork::CurrentStats().LoadsRequested, 0);
}

TEST_F(AdsFacadeTest, TheDeviceAdapterForwardsTheNetworksEventsOnItsThread) {
    Ads::Init("app", &receiver);
    Ads::FetchInterstitialAd("i0");
    Ads::FetchInterstitialAd("i1");  // replaces the first; only its answer arrives
    // Three fetches of the same unit lead to a single Loaded event and a single listener; a
    // listener added per fetch would report each event several times.
    for (int i = 0; i < 3; ++i) Ads::FetchRewardedVideoAd("r0");
    Step(6);
    EXPECT_EQ(receiver.Take(), (std::vector<std::string>{"Loaded INTERSTITIAL", "Loaded VIDEOREWARDED"}));
    EXPECT_EQ(Platform::AdNetwork::LiveInterstitialCount(), 1);
    EXPECT_EQ(Platform::AdNetwork::RewardedListenerCount(), 1) << "attached once however often fetched";

    Ads::ShowVideoRewardedWithZone("");
    Step(61);
    EXPECT_EQ(receiver.Take(), (std::vector<std::string>{"Reward VIDEOREWARDED Admob", "Close VIDEOREWARDED Admob"}))
        << "the video's opening is not forwarded: no Show";
    // Four flags: the two Loaded events from before the show, then Reward and Close.
    EXPECT_EQ(receiver.offMainThread, std::vector<bool>(4, true));
}

TEST_F(AdsFacadeTest, FailedLoadsPassTheNetworksMessageThroughFromItsThread) {
    // Configure gets a new Settings object, so the latency is set again beside the fill rate. A
    // rate of 0 makes both loads below fail.
    Platform::AdNetwork::Settings settings;
    settings.LoadLatencySeconds = 0.1;
    settings.FillRate = 0.0;
    Platform::AdNetwork::Configure(settings);
    Ads::Init("app", &receiver);
    Ads::FetchInterstitialAd("i0");
    Ads::FetchRewardedVideoAd("r0");
    Step(6);
    EXPECT_EQ(receiver.Take(), (std::vector<std::string>{"Error INTERSTITIAL No fill", "Error VIDEOREWARDED No fill"}));
    Ads::ShowVideoRewardedWithZone("");
    Step(5);
    EXPECT_TRUE(receiver.events.empty()) << "nothing loaded: nothing shown, nothing reported";
}

} // namespace
