/*
 * Checks how ThirdPartyAds picks, requests and rotates ad units and how it reports rewarded
 * videos. Its requests land as text in a list, while the answers a network would give are calls
 * the tests make on it directly. The fixture authors one default unit per kind; a case may add
 * remote values before Init, which reads them and requests the first units. Outcomes of videos are
 * posted, so a Step must run before a handler sees them. Adapter maker, remote values and events
 * are static, so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/services/Ads.h"
#include "framework/services/AdsFactory.h"
#include "framework/services/AdsObject.h"
#include "game/config/Game.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/services/RemoteSettings.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace {
using Velk::Games::Skarn::ThirdPartyAds;
using Velk::Games::Skarn::ThirdPartyManager;
using Velk::ThirdParties::Ads::Ads;
using AdTypes = ThirdPartyAds::AdTypes;

// Records every request the facade hands on, as "I:unit", "B:unit", "R:unit" or "show"; a show starts a
// video while startsVideo holds.
struct RecordingAdapter final : Velk::ThirdParties::Ads::AdsObject {
    // Both pointers lead into the fixture and are not owned, so a test can flip startsVideo or
    // empty the list while the adapter lives on.
    RecordingAdapter(std::vector<std::string>* log, const bool* starts) : requests(log), startsVideo(starts) {}
    // The delegate is dropped: this adapter never calls back, so the tests play the network
    // themselves through OnError, OnClose and OnReward.
    void InitWithAppId(const std::string& appId, Velk::ThirdParties::Ads::AdsDelegate*) override {
        requests->push_back("init:" + appId);
    }
    bool ShowVideoRewardedWithZoneId(const std::string&) override {
        requests->push_back("show");
        return *startsVideo;
    }
    void FetchBannerAd(const std::string& unit) override { requests->push_back("B:" + unit); }
    void FetchInterstitialAd(const std::string& unit) override { requests->push_back("I:" + unit); }
    void FetchRewardedVideoAd(const std::string& unit) override { requests->push_back("R:" + unit); }
    std::vector<std::string>* requests;
    const bool* startsVideo;
};

// The ad side on its own: a Game with authored default units, the remote values a case gives, and a
// recording adapter. Events are fed to ThirdPartyAds as the network would.
class ThirdPartyAdsTest : public Testing::TestWorld {
protected:
    // ResetStatics clears the adapter maker, so it has to run before SetAdapterMaker. The authored
    // units are in place before ThirdPartyAds is added.
    void SetUp() override {
        TestWorld::SetUp();
        ResetStatics();
        Velk::ThirdParties::Ads::AdsFactory::SetAdapterMaker(
            [this] { return std::make_unique<RecordingAdapter>(&requests, &startsVideo); });
        Platform::Engine::BuildScope scope;
        auto* game = Make("GameDef")->AddComponent<Velk::Games::Skarn::Game>();
        game->ads.AdmobDefault = {"app", "i-default", "b-default", "r-default"};
        ads = Make("ThirdParties")->AddComponent<ThirdPartyAds>();
    }
    void TearDown() override {
        TestWorld::TearDown();
        ResetStatics();
    }
    // The maker's lambda holds this, so it must not outlive the test: an adapter made through it
    // later would write into a fixture that is gone.
    static void ResetStatics() {
        Velk::ThirdParties::Ads::AdsFactory::SetAdapterMaker({});
        Ads::Reset();
        Platform::RemoteSettings::Reset();
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyManager::OnThirdPartiesLoaded());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyGameServices::OnHighScoreLoaded());
        ThirdPartyAds::ResetForTests();
        ThirdPartyManager::ResetForTests();
    }
    // The requests made since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        // Swapping empties requests but keeps the same vector object, so the pointer held by the
        // adapter stays valid.
        taken.swap(requests);
        return taken;
    }
    // Leaves the three indices at 0 and the log empty: Init requests i0, b0 and r0, and Take
    // throws those requests away.
    void InitWithThreeUnitsEach() {
        Platform::RemoteSettings::SetValuesForTests({{"interstitial-0", "i0"}, {"interstitial-1", "i1"},
                                                     {"interstitial-2", "i2"}, {"banner-0", "b0"},
                                                     {"banner-1", "b1"}, {"banner-2", "b2"}, {"rewarded-0", "r0"},
                                                     {"rewarded-1", "r1"}, {"rewarded-2", "r2"}});
        ads->Init();
        Take();
    }
    ThirdPartyAds* ads = nullptr;
    std::vector<std::string> requests;
    bool startsVideo = true;
};

// One component serves all the cases, so GetRemoteHashes must rebuild its lists on each call:
// after the case with i0 and i1, the next expects i-default alone. Keys are read from 0 upwards
// until one has no value; with rewarded-0 and rewarded-2 set, key 1 is missing and the list is
// just r0. The default unit stands in only for a list that would be empty.
TEST_F(ThirdPartyAdsTest, UnitListsComeFromTheRemoteValuesUpToTheFirstMissingKey) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<const std::string, std::string>> remote;
        std::vector<std::string> interstitials, banners, rewarded;
    };
    const Case cases[] = {
        {"no remote values: the authored units", {}, {"i-default"}, {"b-default"}, {"r-default"}},
        {"two interstitial keys, none for 2: those two, without the default",
         {{"interstitial-0", "i0"}, {"interstitial-1", "i1"}},
         {"i0", "i1"}, {"b-default"}, {"r-default"}},
        {"no banner-0 but a banner-1: only the default; banner-1 is never read",
         {{"banner-1", "b1"}, {"banner-2", "b2"}},
         {"i-default"}, {"b-default"}, {"r-default"}},
        {"a gap ends the list", {{"rewarded-0", "r0"}, {"rewarded-2", "r2"}}, {"i-default"}, {"b-default"}, {"r0"}},
        {"at most three units, an empty text counts as no value",
         {{"rewarded-0", "r0"}, {"rewarded-1", "r1"}, {"rewarded-2", "r2"}, {"rewarded-3", "r3"},
          {"banner-0", ""}},
         {"i-default"}, {"b-default"}, {"r0", "r1", "r2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::RemoteSettings::SetValuesForTests(c.remote);
        ads->GetRemoteHashes();
        EXPECT_EQ(ads->InterstitialHashes(), c.interstitials);
        EXPECT_EQ(ads->BannerHashes(), c.banners);
        EXPECT_EQ(ads->RewardedHashes(), c.rewarded);
    }
}

// Only the interstitials have remote values, so a single Init shows both sources, and the order of
// the requests is checked as well. No load is reported before ShowRewarded.
TEST_F(ThirdPartyAdsTest, InitHandsTheAppIdOverAndLoadsTheFirstUnitOfEachKind) {
    Platform::RemoteSettings::SetValuesForTests({{"interstitial-0", "i0"}, {"interstitial-1", "i1"}});
    ads->Init();
    EXPECT_EQ(Take(), (std::vector<std::string>{"init:app", "I:i0", "B:b-default", "R:r-default"}));
    EXPECT_NE(ads->ShowRewarded(), 0u);
    EXPECT_EQ(Take(), (std::vector<std::string>{"show"})) << "shown without asking whether one is loaded";
}

// A failure raises the index of all three kinds, then looks at the failing kind alone: inside its
// list the unit at the new index is requested; past the end that index returns to 0 and nothing is
// requested. Three failing interstitials give 1,1,1, then 2,2,2, then 3,3,3, where the first falls
// back to leave 0,3,3. The others stay at 3 until an event or fetch of their own kind brings them
// back. Running out of interstitials also makes the side ready.
TEST_F(ThirdPartyAdsTest, FailuresRotateThroughTheUnitsOfEveryKind) {
    struct Step {
        const char* event;   // "fail I", "fail B", "fail R", "close R", "fetch I", "fetch B", "fetch R"
        std::vector<std::string> requests;
        int i, b, r;         // indices afterwards
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool readyAtEnd;
    };
    const Case cases[] = {
        {"three interstitials failing in turn, then back to the first and ready",
         {{"fail I", {"I:i1"}, 1, 1, 1}, {"fail I", {"I:i2"}, 2, 2, 2}, {"fail I", {}, 0, 3, 3}},
         true},
        {"a rewarded failure while the interstitial index is 1 moves it to 2",
         {{"fail I", {"I:i1"}, 1, 1, 1}, {"fail R", {"R:r2"}, 2, 2, 2}, {"fetch I", {"I:i2"}, 2, 2, 2}},
         false},
        {"an index pushed past the end by other kinds folds back to the first unit",
         {{"fail R", {"R:r1"}, 1, 1, 1}, {"fail R", {"R:r2"}, 2, 2, 2}, {"fail R", {}, 3, 3, 0},
          {"fetch B", {"B:b0"}, 3, 0, 0}, {"fetch I", {"I:i0"}, 0, 0, 0}},
         false},
        {"a banner failure at the end of its list fetches nothing",
         {{"fail B", {"B:b1"}, 1, 1, 1}, {"fail B", {"B:b2"}, 2, 2, 2}, {"fail B", {}, 3, 0, 3}},
         false},
        {"closing any ad resets all three indices and fetches that kind again; closing makes the side ready",
         {{"fail I", {"I:i1"}, 1, 1, 1}, {"fail B", {"B:b2"}, 2, 2, 2}, {"close R", {"R:r0"}, 0, 0, 0}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Indices and readiness must not carry over between cases, so the static state is reset
        // and a new component takes over. The adapter maker from SetUp stays in place.
        ThirdPartyAds::ResetForTests();
        Ads::Reset();
        ads = Make("ThirdParties")->AddComponent<ThirdPartyAds>();
        InitWithThreeUnitsEach();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.event);
            const std::string e = step.event;
            // The last letter picks the kind and the first word the call, with rewarded and fetch
            // as the fallbacks, so new cases must use exactly the spellings listed at Step.
            const AdTypes type = e.back() == 'I' ? AdTypes::INTERSTITIAL
                                 : e.back() == 'B' ? AdTypes::BANNER
                                                   : AdTypes::VIDEOREWARDED;
            if (e.starts_with("fail")) ads->OnError("No fill", type, "");
            else if (e.starts_with("close")) ads->OnClose(type, "Admob", "");
            else if (type == AdTypes::INTERSTITIAL) ads->FetchIntersitial();
            else if (type == AdTypes::BANNER) ads->FetchBannerAd();
            else ads->FetchRewardedVideoAd();
            EXPECT_EQ(Take(), step.requests);
            EXPECT_EQ(ads->InterstitialIndex(), step.i);
            EXPECT_EQ(ads->BannerIndex(), step.b);
            EXPECT_EQ(ads->RewardedIndex(), step.r);
        }
        EXPECT_EQ(ads->IsInitializated(), c.readyAtEnd);
    }
}

// Each list holds just its default unit, so index 1 is already past the end and no failure has
// another unit to request. The banner and rewarded failures raise the interstitial index too, yet
// readiness waits for a failure of the interstitial itself. The last Take covers all three
// failures.
TEST_F(ThirdPartyAdsTest, WithOneUnitAFailedInterstitialMakesTheSideReadyAtOnce) {
    ads->Init();
    Take();
    ads->OnError("No fill", AdTypes::BANNER, "");
    ads->OnError("No fill", AdTypes::VIDEOREWARDED, "");
    EXPECT_FALSE(ads->IsInitializated()) << "failures of other kinds do not make the side ready";
    ads->OnError("No fill", AdTypes::INTERSTITIAL, "");
    EXPECT_TRUE(ads->IsInitializated());
    EXPECT_TRUE(Take().empty());
}

// Each video shown is one request with one outcome: watched (its reward, then its close) or closed early.
// Events with no video of ours playing (a load failure, a reward or close of nothing shown) report nothing.
TEST_F(ThirdPartyAdsTest, EachVideoShownReportsOneOutcomeNamingItsRequestOnTheMainThreadInALaterFrame) {
    ads->Init();
    using Outcome = std::pair<std::uint32_t, bool>;
    std::vector<Outcome> outcomes;
    const Platform::Connection listening = ThirdPartyAds::OnRewardedFinished().Connect([&](std::uint32_t request, bool watched) {
        outcomes.emplace_back(request, watched);
    });
    ads->OnReward(AdTypes::VIDEOREWARDED, "Admob", "");
    ads->OnClose(AdTypes::VIDEOREWARDED, "Admob", "");
    ads->OnError("No fill", AdTypes::VIDEOREWARDED, "");
    Step();
    EXPECT_TRUE(outcomes.empty()) << "no video was shown";

    // ShowRewarded returns the number of the request, or 0 when no video starts. A reward reports
    // that number with true, a close without a reward before it reports it with false, and either
    // one ends the request. Events of another kind, a refused second show and a load failure
    // during the video leave it open.
    const std::uint32_t watched = ads->ShowRewarded();
    ASSERT_NE(watched, 0u);
    EXPECT_EQ(ads->ShowRewarded(), 0u) << "one plays already";
    ads->OnReward(AdTypes::INTERSTITIAL, "Admob", "");
    ads->OnShow(AdTypes::VIDEOREWARDED, "Admob", "");
    ads->OnClick(AdTypes::VIDEOREWARDED, "Admob", "");
    ads->OnError("No fill", AdTypes::VIDEOREWARDED, "");
    ads->OnReward(AdTypes::VIDEOREWARDED, "Admob", "");
    ads->OnClose(AdTypes::VIDEOREWARDED, "Admob", "");
    EXPECT_TRUE(outcomes.empty());
    Step();
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{watched, true}})) << "its close reports nothing more";

    const std::uint32_t closed = ads->ShowRewarded();
    EXPECT_NE(closed, watched);
    ads->OnClose(AdTypes::INTERSTITIAL, "Admob", "");
    ads->OnClose(AdTypes::VIDEOREWARDED, "Admob", "");
    Step();
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{watched, true}, {closed, false}}));

    startsVideo = false;  // none loaded: no request, and nothing is reported for it
    EXPECT_EQ(ads->ShowRewarded(), 0u);
    ads->OnReward(AdTypes::VIDEOREWARDED, "Admob", "");
    Step();
    EXPECT_EQ(outcomes.size(), 2u);
    startsVideo = true;
    EXPECT_NE(ads->ShowRewarded(), 0u) << "a show that started nothing leaves none playing";
}

// The first outcome runs before the test subscribes and is lost to it; the second is posted before
// subscribing but runs afterwards, and arrives. Had the handlers been picked when the outcome was
// posted, the list would stay empty.
TEST_F(ThirdPartyAdsTest, APostedOutcomeGoesToTheHandlersSubscribedWhenItRuns) {
    ads->Init();
    ads->ShowRewarded();
    ads->OnClose(AdTypes::VIDEOREWARDED, "Admob", "");  // nobody waiting: the default handler absorbs it
    Step();
    std::vector<bool> outcomes;
    const std::uint32_t request = ads->ShowRewarded();
    ads->OnReward(AdTypes::VIDEOREWARDED, "Admob", "");
    const Platform::Connection listening = ThirdPartyAds::OnRewardedFinished().Connect([&](std::uint32_t r, bool watched) {
        EXPECT_EQ(r, request);
        outcomes.push_back(watched);
    });
    Step();
    EXPECT_EQ(outcomes, (std::vector<bool>{true}));
}

// At an even chance, 2000 draws average 1000 with a standard deviation of about 22 (the root of
// 2000 / 4). The bounds lie 150 either side, more than six deviations away, so a failure by bad
// luck is practically ruled out.
TEST_F(ThirdPartyAdsTest, TheRewardButtonShowsAboutHalfTheTimeWhateverIsLoaded) {
    int shown = 0;
    for (int i = 0; i < 2000; ++i) shown += ads->ShouldShowRewardButton() ? 1 : 0;
    EXPECT_GT(shown, 850);
    EXPECT_LT(shown, 1150);
    EXPECT_TRUE(requests.empty());
}

} // namespace
