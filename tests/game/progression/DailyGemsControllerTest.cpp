#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/VelkButton.h"
#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/JsonSerialization.h"
#include "game/config/Game.h"
#include "game/progression/DailyGemsController.h"
#include "game/progression/SaveData.h"
#include "game/progression/SaveDataManager.h"
#include "framework/services/Ads.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/RemoteSettings.h"
#include "platform/core/UtcClock.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/ui/Text.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"
#include "support/ScratchFolder.h"

namespace {
using Velk::Games::Skarn::DailyGemsController;
using Velk::Games::Skarn::SaveDataManager;
using Velk::Games::Skarn::ThirdPartyAds;
using Velk::Games::Skarn::ThirdPartyManager;
using Platform::UtcClock;
using Tier = DailyGemsController::Tier;
using Mode = DailyGemsController::EnumMode;

constexpr std::int64_t Second = UtcClock::TicksPerSecond;
constexpr std::int64_t Hour = UtcClock::TicksPerHour;
// 2026-03-01 12:00:00 UTC.
constexpr std::int64_t Noon = UtcClock::UnixEpochTicks + 1'772'366'400LL * Second;

// The widget with its faces and texts, on a record whose daily fields a case sets, under a clock the
// test moves. The clock and the frames are moved apart: a step of the clock is followed by just over one
// second of frames, so the countdown's one-second wait has passed.
class DailyGemsTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        logged.clear();
        Platform::PreferencesStore::Shared().Close();  // a record saved by an earlier test is not read
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyManager::OnThirdPartiesLoaded());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyGameServices::OnHighScoreLoaded());
        Testing::EventRaiser::Reset(SaveDataManager::OnGemsChange());
        UtcClock::SetSource([this] { return now += readStep; });
    }
    void TearDown() override {
        TestWorld::TearDown();
        UtcClock::Reset();
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyManager::OnThirdPartiesLoaded());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyGameServices::OnHighScoreLoaded());
        Testing::EventRaiser::Reset(SaveDataManager::OnGemsChange());
        Platform::PreferencesStore::Shared().Close();
    }
    ~DailyGemsTest() override {
        if (!dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

    // The preferences store in a scratch directory (the same one for the whole test), so that the
    // game's own saves reach a file.
    void OpenStore() {
        if (dir.empty()) {
            const std::string pattern = Testing::ScratchFolder("skarn-daily");
            dir = pattern;
        }
        ASSERT_TRUE(Platform::PreferencesStore::Shared().Open(dir));
    }
    // The record as the file holds it.
    Velk::Games::Skarn::SaveData StoredRecord() const {
        Platform::PreferencesStore fromDisk;
        EXPECT_TRUE(fromDisk.Open(dir));
        const auto text = Velk::Utils::EncryptionHelper::Decrypt(fromDisk.GetString(Velk::Utils::JsonSerialization::StoreKey()));
        const auto record = text ? Velk::Utils::JsonSerialization::FromJson<Velk::Games::Skarn::SaveData>(*text) : std::nullopt;
        EXPECT_TRUE(record.has_value()) << "no record in the file";
        return record.value_or(Velk::Games::Skarn::SaveData{});
    }

    // Builds the scene; the record's daily fields are set before the widget's first frame.
    void Build(std::vector<Tier> tiers, Mode mode, int storedTier = 0, std::int64_t storedClaim = 0,
               std::int64_t storedFutureClaimSeen = 0) {
        {
            Platform::Engine::BuildScope scope;
            Make("GameDef")->AddComponent<Velk::Games::Skarn::Game>()->charactersShopData.resize(1);
            save = Make("SaveDataManager")->AddComponent<SaveDataManager>();
            Platform::GameObject* root = Make("DailyGems");
            Platform::GameObject* active = Make("Active", root);
            Platform::GameObject* button = Make("ClaimButton", active);
            Platform::GameObject* inactive = Make("Inactive", root);
            Platform::GameObject* anim = Make("Received", root);
            daily = root->AddComponent<DailyGemsController>();
            daily->Tiers = std::move(tiers);
            daily->_mode = mode;
            daily->_activeGameObject = active;
            daily->_inactiveGameObject = inactive;
            daily->_animGameObject = anim;
            daily->_activeButton = button->AddComponent<Velk::UI::VelkButton>();
            daily->_gemsActiveText = Make("ActiveGems", active)->AddComponent<Platform::Text>();
            daily->_gemsInactiveText = Make("NextGems", inactive)->AddComponent<Platform::Text>();
            daily->_gemsAnimText = Make("PaidGems", anim)->AddComponent<Platform::Text>();
            daily->_timeText = Make("Time", inactive)->AddComponent<Platform::Text>();
        }
        save->SetDailyGemsCurrentTier(storedTier);
        save->SetDailyGemsLastClaimDate(storedClaim);
        save->SetDailyGemsFutureClaimSeenDate(storedFutureClaimSeen);
        Step();
    }

    bool Claimable() const { return daily->_activeGameObject->IsActiveSelf() && !daily->_inactiveGameObject->IsActiveSelf(); }
    int DailyWarnings() const {
        int n = 0;
        for (const auto& entry : logged) {
            n += entry.type == Platform::LogType::Warning && entry.message.find("Daily gems") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::string Countdown() const { return daily->_timeText->GetText(); }
    void Claim() { Testing::EventRaiser::Raise(daily->_activeButton->OnClick()); }
    // Moves the clock, then runs just over a second of frames.
    void Advance(std::int64_t ticks) {
        now += ticks;
        Step(61);
    }

    std::int64_t now = Noon;
    std::int64_t readStep = 0;  // ticks the clock moves at every reading (time passing while code runs)
    SaveDataManager* save = nullptr;
    DailyGemsController* daily = nullptr;
    std::string dir;
};

TEST_F(DailyGemsTest, TheFirstLaunchOffersTierZeroAtOnceAndAClaimPaysSavesAndStartsTheWait) {
    OpenStore();
    Build({{25, 24.0f, false}, {40, 24.0f, false}}, Mode::LOOP);
    EXPECT_TRUE(Claimable());
    EXPECT_EQ(daily->_gemsActiveText->GetText(), "+25");
    EXPECT_FALSE(daily->_animGameObject->IsActiveSelf());

    Claim();
    EXPECT_EQ(save->GetGems(), 25);
    EXPECT_FALSE(Claimable());
    EXPECT_TRUE(daily->_animGameObject->IsActiveSelf());
    EXPECT_EQ(daily->_gemsAnimText->GetText(), "+25");
    EXPECT_EQ(daily->_gemsInactiveText->GetText(), "+40");  // the next tier's gems
    EXPECT_EQ(save->GetDailyGemsCurrentTier(), 1);
    EXPECT_EQ(save->GetDailyGemsLastClaimDate(), Noon);  // as UTC file time
    // The claim saved the record at once: the file holds the gems, the next tier and the claim time.
    const Velk::Games::Skarn::SaveData stored = StoredRecord();
    EXPECT_EQ(stored.Gems, 25);
    EXPECT_EQ(stored.DailyGemsCurrentTier, 1);
    EXPECT_EQ(stored.DailyGemsLastClaimDate, Noon);
}

TEST_F(DailyGemsTest, TheCountdownTruncatesToTheSecondAndTheRewardReturnsAtTheBoundary) {
    struct Case {
        float hours;
        const char* rightAfter;
        const char* secondLater;
    };
    for (const Case c : {Case{24.0f, "23:59:59", "23:59:58"}, Case{120.0f, "119:59:59", "119:59:58"},
                         Case{0.5f, "00:29:59", "00:29:58"}}) {
        SCOPED_TRACE(c.hours);
        TearDown();
        SetUp();
        Build({{10, 1.0f, false}, {20, c.hours, false}}, Mode::LOOP);
        readStep = 10;  // a microsecond passes between the claim and the countdown's first reading
        Claim();
        readStep = 0;
        EXPECT_EQ(Countdown(), c.rightAfter);
        Advance(Second);
        EXPECT_EQ(Countdown(), c.secondLater);

        // One tick before the tier's hours the wait goes on; at exactly that many it is claimable.
        now = daily->LastClaimDate() + static_cast<std::int64_t>(c.hours * 3600.0) * Second - 1;
        Step(61);
        EXPECT_FALSE(Claimable());
        EXPECT_EQ(Countdown(), "00:00:00");
        Advance(1);
        EXPECT_TRUE(Claimable());
    }
}

TEST_F(DailyGemsTest, TiersAdvanceByTheModeOverThreeTiersAndOne) {
    struct Case {
        const char* name;
        std::vector<Tier> tiers;
        Mode mode;
        std::vector<int> tiersOnOffer;  // before each of the claims
    };
    const std::vector<Case> cases = {
        {"three, loop", {{1, 1.0f, false}, {2, 1.0f, false}, {3, 1.0f, false}}, Mode::LOOP, {0, 1, 2, 0, 1, 2}},
        {"three, repeat last", {{1, 1.0f, false}, {2, 1.0f, false}, {3, 1.0f, false}}, Mode::REPEAT_LAST, {0, 1, 2, 2, 2}},
        {"one, loop", {{5, 1.0f, false}}, Mode::LOOP, {0, 0, 0}},
        {"one, repeat last", {{5, 1.0f, false}}, Mode::REPEAT_LAST, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(c.tiers, c.mode);
        int expectedGems = 0;
        for (const int tier : c.tiersOnOffer) {
            EXPECT_EQ(daily->CurrentTier(), tier);
            ASSERT_TRUE(Claimable());
            Claim();
            expectedGems += c.tiers[static_cast<std::size_t>(tier)].Gems;
            Advance(Hour);
        }
        EXPECT_EQ(save->GetGems(), expectedGems);
    }
}

// The video tiers with the real ad side over the engine's ad network: a video loads 0.3 s after the
// services start and plays for 1 s. Someone else's video (the game over's) is asked for through the same
// ad side, as the game-over panel does.
class DailyGemsVideoTest : public DailyGemsTest {
protected:
    void SetUp() override {
        DailyGemsTest::SetUp();
        ResetAds();
        Platform::AdNetwork::Settings network;
        network.LoadLatencySeconds = 0.3;
        network.VideoSeconds = 1.0;
        Platform::AdNetwork::Configure(network);
    }
    void TearDown() override {
        DailyGemsTest::TearDown();
        Platform::WorkerThreads::StopAll();
        ResetAds();
    }
    static void ResetAds() {
        Velk::ThirdParties::Ads::Ads::Reset();
        Platform::AdNetwork::Reset();
        Platform::RemoteSettings::Reset();
        Velk::Games::Skarn::ThirdPartyAds::ResetForTests();
        ThirdPartyManager::ResetForTests();
    }
    // The widget with two video tiers, and the ad side started (its first video not loaded yet).
    void BuildWithAds() {
        Build({{30, 24.0f, true}, {40, 24.0f, true}}, Mode::LOOP);
        Platform::Engine::BuildScope scope;
        Velk::Games::Skarn::Game::Instance()->ads.AdmobDefault = {"app", "i", "b", "r"};
        Platform::GameObject* services = Make("ThirdParties");
        ThirdPartyManager* manager = services->AddComponent<ThirdPartyManager>();
        ads = services->AddComponent<Velk::Games::Skarn::ThirdPartyAds>();
        scope.Close();
        manager->OnRemoteSettingsDownloaded(true, true, 200);
    }
    void LoadVideo() {
        Step(30);
        ASSERT_TRUE(Platform::AdNetwork::IsRewardedLoaded());
    }
    // Another asker's video, watched to the end.
    void WatchOthersVideo() {
        LoadVideo();
        ASSERT_NE(ads->ShowRewarded(), 0u);
        Step(90);
        ASSERT_FALSE(Platform::AdNetwork::IsVideoShowing());
    }
    Velk::Games::Skarn::ThirdPartyAds* ads = nullptr;
};

TEST_F(DailyGemsVideoTest, AVideoTierPaysForItsOwnVideoWatchedToTheEndOnce) {
    BuildWithAds();
    LoadVideo();
    Claim();
    Claim();  // a second tap while it plays asks for no other video
    EXPECT_TRUE(Platform::AdNetwork::IsVideoShowing());
    EXPECT_EQ(save->GetGems(), 0);  // nothing before the video's end
    EXPECT_TRUE(Claimable());
    Step(90);
    EXPECT_EQ(save->GetGems(), 30);
    EXPECT_FALSE(Claimable());
    EXPECT_EQ(daily->CurrentTier(), 1);
    EXPECT_EQ(daily->ClaimsPaid(), 1);
    EXPECT_EQ(Platform::AdNetwork::CurrentStats().RewardedShown, 1);
    EXPECT_EQ(ThirdPartyAds::OnRewardedFinished().Count(), 1u) << "the widget no longer follows the outcomes";
}

TEST_F(DailyGemsVideoTest, AVideoThatNeverPlayedOrWasClosedEarlyPaysNothingThenOrAtAnotherVideo) {
    struct Case {
        const char* name;
        bool loadFirst;  // else the tap comes before any video is loaded: none plays
    };
    for (const Case c : {Case{"no video loaded", false}, Case{"closed early", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildWithAds();
        if (c.loadFirst) LoadVideo();
        Claim();
        EXPECT_EQ(Platform::AdNetwork::IsVideoShowing(), c.loadFirst);
        if (c.loadFirst) {
            Step(10);
            Platform::AdNetwork::CloseVideo();
        }
        Step(90);
        EXPECT_EQ(save->GetGems(), 0);
        EXPECT_TRUE(Claimable());
        EXPECT_EQ(ThirdPartyAds::OnRewardedFinished().Count(), 1u) << "still following the outcomes";

        // The game over's video, watched to the end, is not the widget's: it pays nothing here.
        WatchOthersVideo();
        EXPECT_EQ(save->GetGems(), 0);
        EXPECT_EQ(daily->CurrentTier(), 0);
        EXPECT_TRUE(Claimable());

        // A tap that plays its own video still pays.
        LoadVideo();
        Claim();
        Step(90);
        EXPECT_EQ(save->GetGems(), 30);
        EXPECT_EQ(daily->ClaimsPaid(), 1);
    }
}

TEST_F(DailyGemsTest, AClaimAfterTheWidgetWasHiddenAndShownAgainPaysOnce) {
    Build({{25, 24.0f, false}}, Mode::LOOP);
    for (int i = 0; i < 2; ++i) {  // the main menu closed and opened again: the widget is enabled anew
        daily->GetGameObject().SetActive(false);
        daily->GetGameObject().SetActive(true);
    }
    ASSERT_TRUE(Claimable());
    Claim();
    EXPECT_EQ(save->GetGems(), 25);
    EXPECT_EQ(daily->ClaimsPaid(), 1);
    EXPECT_FALSE(Claimable());
}

TEST_F(DailyGemsTest, StoredStatesOutsideTheRulesArePutRight) {
    const std::vector<Tier> three = {{1, 24.0f, false}, {2, 24.0f, false}, {3, 48.0f, false}};
    struct Case {
        const char* name;
        Mode mode;
        int storedTier;
        int tierOffered;
    };
    for (const Case c : {Case{"past the end, loop", Mode::LOOP, 7, 0}, Case{"past the end, repeat", Mode::REPEAT_LAST, 3, 2},
                         Case{"negative", Mode::REPEAT_LAST, -2, 0}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(three, c.mode, c.storedTier, Noon - 100 * Hour);
        EXPECT_EQ(daily->CurrentTier(), c.tierOffered);
        EXPECT_EQ(save->GetDailyGemsCurrentTier(), c.tierOffered);
        EXPECT_TRUE(Claimable());
        EXPECT_EQ(DailyWarnings(), 1);
    }

}

TEST_F(DailyGemsTest, AClockSetBackShortensNoWaitAndSkipsNone) {
    const std::vector<Tier> three = {{1, 24.0f, false}, {2, 24.0f, false}, {3, 48.0f, false}};
    // Claimed an hour ago, then the clock was set back 10 days: the claim lies 10 days ahead. The wait
    // counts from now, never longer than the tier's hours.
    const std::int64_t claimed = Noon + 240 * Hour;
    OpenStore();
    Build(three, Mode::LOOP, 1, claimed);
    EXPECT_EQ(daily->WaitStart(), Noon);
    EXPECT_EQ(DailyWarnings(), 1);
    EXPECT_FALSE(Claimable());
    Step();
    EXPECT_EQ(Countdown(), "24:00:00");
    // The clock set back while waiting is met the same way.
    now -= 5 * Hour;
    Step(61);
    EXPECT_EQ(Countdown(), "24:00:00");
    // The stored claim time is not rewritten: the record saved at the quit still holds the real claim.
    Platform::Engine::Get().SendApplicationQuit();
    EXPECT_EQ(daily->LastClaimDate(), claimed);
    const Velk::Games::Skarn::SaveData stored = StoredRecord();
    EXPECT_EQ(stored.DailyGemsLastClaimDate, claimed);

    // The clock set right, an hour after the claim: the tier's wait has 23 hours to go, not none.
    TearDown();
    SetUp();
    now = claimed + Hour;
    Build(three, Mode::LOOP, stored.DailyGemsCurrentTier, stored.DailyGemsLastClaimDate);
    EXPECT_EQ(DailyWarnings(), 0);
    EXPECT_FALSE(Claimable());
    EXPECT_EQ(Countdown(), "23:00:00");
    now = claimed + 24 * Hour;
    Step(61);
    EXPECT_TRUE(Claimable());
}

// A claim made while the clock ran a year ahead, the clock then set right: the first start that sees
// the claim ahead keeps that moment in the record, and the wait ends the tier's hours after it, however
// often the game starts again; a clock set back further still never makes the wait longer than the tier.
TEST_F(DailyGemsTest, AClaimMadeWhileTheClockRanAheadLocksTheRewardForTheTiersHoursOnly) {
    const std::vector<Tier> tiers = {{10, 24.0f, false}, {20, 24.0f, false}};
    const std::int64_t claimed = Noon + 365 * 24 * Hour;
    struct Start {
        const char* name;
        std::int64_t at;
        bool claimable;
        const char* countdown;  // when waiting
        std::int64_t seenAfter;
    };
    const Start starts[] = {
        {"the first start that sees the claim ahead", Noon, false, "24:00:00", Noon},
        {"started again 23 hours later", Noon + 23 * Hour, false, "01:00:00", Noon},
        {"the clock set back two days more", Noon - 48 * Hour, false, "24:00:00", Noon - 48 * Hour},
        {"a day after that", Noon - 24 * Hour, true, "", Noon - 48 * Hour},
    };
    OpenStore();
    std::int64_t seen = 0;
    for (const Start& s : starts) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        OpenStore();
        now = s.at;
        Build(tiers, Mode::LOOP, 1, claimed, seen);
        EXPECT_EQ(DailyWarnings(), 1);
        EXPECT_EQ(Claimable(), s.claimable);
        if (!s.claimable) {
            EXPECT_EQ(Countdown(), s.countdown);
        }
        EXPECT_EQ(daily->FutureClaimSeenDate(), s.seenAfter);
        const Velk::Games::Skarn::SaveData stored = StoredRecord();  // kept at once, before any quit
        EXPECT_EQ(stored.DailyGemsFutureClaimSeenDate, s.seenAfter);
        EXPECT_EQ(stored.DailyGemsLastClaimDate, claimed);
        seen = stored.DailyGemsFutureClaimSeenDate;
    }
    // The claim forgets the moment: the next wait counts from this claim.
    Claim();
    EXPECT_EQ(StoredRecord().DailyGemsFutureClaimSeenDate, 0);
    EXPECT_EQ(StoredRecord().DailyGemsLastClaimDate, Noon - 24 * Hour);
}

// The clock reaching the claim again forgets the moment, so a later set-back counts from its own first
// sighting, not from the old one (which would end the wait at once).
TEST_F(DailyGemsTest, AMomentTheClockHasPassedIsForgottenAndASecondSetBackWaitsAgain) {
    const std::vector<Tier> tiers = {{10, 24.0f, false}, {20, 24.0f, false}};
    OpenStore();
    now = Noon + Hour;  // the claim was made an hour ago, after a set-back seen 10 days before it
    Build(tiers, Mode::LOOP, 1, Noon, Noon - 240 * Hour);
    EXPECT_EQ(Countdown(), "23:00:00");
    EXPECT_EQ(StoredRecord().DailyGemsFutureClaimSeenDate, 0);

    TearDown();
    SetUp();
    OpenStore();
    now = Noon - 5 * 24 * Hour;  // set back five days
    Build(tiers, Mode::LOOP, 1, Noon, StoredRecord().DailyGemsFutureClaimSeenDate);
    EXPECT_FALSE(Claimable());
    EXPECT_EQ(Countdown(), "24:00:00");
}

TEST_F(DailyGemsTest, ExtremeTiersAndStoredTimesNeitherOverflowNorWrap) {
    struct Case {
        const char* name;
        float hours;
        std::int64_t storedClaim;
        bool claimable;
        const char* countdown;  // when waiting
    };
    const Case cases[] = {
        // 2147483647 hours are more ticks than an int64 holds: the wait is held at the largest it can be.
        {"longest tier", 2147483647.0f, Noon, false, "250000000:00:00"},
        {"claim at the start of file time", 24.0f, INT64_MIN, true, ""},
        {"claim at the end of file time", 24.0f, INT64_MAX, false, "24:00:00"},
        {"zero hours", 0.0f, Noon, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build({{5, 1.0f, false}, {7, c.hours, false}}, Mode::LOOP, 1, c.storedClaim);
        EXPECT_EQ(Claimable(), c.claimable);
        if (!c.claimable) {
            EXPECT_EQ(Countdown(), c.countdown);
        }
    }
    // A claim on a full balance keeps it full.
    TearDown();
    SetUp();
    Build({{50, 1.0f, false}}, Mode::LOOP);
    save->SetGems(2147483647 - 10);
    Claim();
    EXPECT_EQ(save->GetGems(), 2147483647);
}

TEST_F(DailyGemsTest, TheWaitSurvivesARelaunchThroughTheStoredClaimTime) {
    Build({{10, 24.0f, false}, {20, 24.0f, false}}, Mode::LOOP);
    Claim();
    const std::int64_t stored = save->GetDailyGemsLastClaimDate();
    const int storedTier = save->GetDailyGemsCurrentTier();
    now += 3 * Hour;
    TearDown();
    SetUp();
    now = Noon + 3 * Hour;
    Build({{10, 24.0f, false}, {20, 24.0f, false}}, Mode::LOOP, storedTier, stored);
    EXPECT_FALSE(Claimable());
    EXPECT_EQ(Countdown(), "21:00:00");
}

} // namespace
