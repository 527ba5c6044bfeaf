#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/ui/VelkButton.h"
#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/Tweener.h"
#include "framework/utils/TweenerAnimator.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/PathGenerator.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/SaveFailureNotice.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/storage/PreferencesStore.h"
#include "support/EventRaiser.h"
#include "support/FailingWritesFileSystem.h"
#include "support/SoundRig.h"
#include "support/GameCanvasTestWorld.h"
#include "support/ScratchFolder.h"

namespace {

using namespace Velk::Games::Skarn;
using Velk::UI::VelkPanel;

std::vector<std::string>* s_log = nullptr;
std::uint32_t s_lastRequest = 0;
Platform::Event<std::uint32_t, bool> s_outcomes;  // the ads' rewarded outcomes, raised by the tests
// A video starts at every ask, with the next request number.
std::uint32_t LogShowRewarded() {
    s_log->push_back("show rewarded");
    return ++s_lastRequest;
}
// The ads' rule: offered when a uniform random real in [0, 1] is above 0.5.
bool OfferAboutHalfTheTime() { return Platform::Random::Range(0.0f, 1.0f) > 0.5f; }
bool s_offer = false;
bool OfferWhenAsked() { return s_offer; }

// The game canvas and its panels with the ads through their seams and a note whenever the main menu
// opens. Layout at the reference size, pointers through the real event system.
class GamePanelsTest : public Testing::GameCanvasTestWorld {
protected:
    void SetUp() override {
        GameCanvasTestWorld::SetUp();
        if (HasFatalFailure()) return;
        subscriptions.push_back(canvas->PanelMainMenu()->OnOpen().Connect([this] { log.push_back("menu opens"); }));
        game = canvas->PanelGame();
        gameOver = canvas->PanelGameOver();
        subscriptions.push_back(InputManager::OnInputLeft().Connect([this] { log.push_back("left"); }));
        subscriptions.push_back(InputManager::OnInputRight().Connect([this] { log.push_back("right"); }));
        subscriptions.push_back(GameManager::OnResetGame().Connect([this] { log.push_back("reset"); }));
        save->SetGems(7);
        save->SetHighestScore(40);
        Step();  // first frame: Start of the managers and the canvas
    }
    void Prepare() override {
        s_log = &log;
        s_offer = false;
        PanelGameOver::ShowRewarded = &LogShowRewarded;
        PanelGameOver::RewardedOutcomes = &s_outcomes;
        PanelGameOver::ShouldShowRewardButton = &OfferWhenAsked;
    }
    void TearDown() override {
        GameCanvasTestWorld::TearDown();
        s_log = nullptr;
    }

    // What the main menu's start button does (the runner's part left out).
    void StartRun() {
        Testing::EventRaiser::Raise(GameManager::OnStartGame());
        game->Open();
        if (canvas->PanelMainMenu()->CurrentState() == VelkPanel::State::Open) canvas->PanelMainMenu()->Close();
        Step();
    }
    void Score(int pieces) {
        for (int i = 0; i < pieces; ++i) Testing::EventRaiser::Raise(PathGenerator::OnPathRotatedToEnd());
    }
    void EndRun() {
        gameManager->EndGame();
        Step(30);  // the game panel's close animation is over
    }
    static const std::string& TextOf(const Platform::Text* text) { return text->GetText(); }
    bool RewardShown() const { return gameOver->_rewardButton->GetGameObject().IsActiveSelf(); }

    std::vector<std::string> log;
    PanelGame* game = nullptr;
    PanelGameOver* gameOver = nullptr;
};

TEST_F(GamePanelsTest, TheMainMenuOpensInTheFirstFrameAndEveryOtherPanelStartsHidden) {
    EXPECT_EQ(log, (std::vector<std::string>{"menu opens"}));
    EXPECT_EQ(canvas->PanelMainMenu()->CurrentState(), VelkPanel::State::Open);
    // The casts give the list one element type; pointers to two different panel classes could not
    // be deduced to a common one.
    for (VelkPanel* panel : {static_cast<VelkPanel*>(game), static_cast<VelkPanel*>(gameOver)}) {
        EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Closed);
        EXPECT_FALSE(panel->GetGameObject().IsActiveSelf());
    }
    EXPECT_FALSE(RewardShown());  // DeactivatePanel ran at creation
}

TEST_F(GamePanelsTest, TheGamePanelFollowsScoreAndGemsAndPopsTheGemsWhenAStarIsTaken) {
    StartRun();
    EXPECT_EQ(TextOf(game->_currentScoreText), "0");
    EXPECT_EQ(TextOf(game->_currentGemsText), "7");
    Score(3);
    EXPECT_EQ(TextOf(game->_currentScoreText), "3");

    ASSERT_NE(game->_gemsPopAnimator, nullptr);
    EXPECT_FALSE(game->_gemsPopAnimator->IsPlaying());
    // Changing the saved gems is all it takes: the text and the pop must react within this call,
    // as no frame is stepped before they are checked.
    save->SetGems(save->GetGems() + 1);
    EXPECT_EQ(TextOf(game->_currentGemsText), "8");
    EXPECT_TRUE(game->_gemsPopAnimator->IsPlaying());
    Step(20);
    EXPECT_FALSE(game->_gemsPopAnimator->IsPlaying());
    EXPECT_FLOAT_EQ(game->_gemsPopAnimator->GetTransform().GetLocalScale().x, 1.0f);  // back at rest
}

TEST_F(GamePanelsTest, ATouchGoingDownOnATapAreaSteersOnceAndTheHintFadesAfterTheFirstLaneChange) {
    StartRun();
    ASSERT_NE(game->_controlsHint, nullptr);
    EXPECT_TRUE(game->_controlsHint->IsActiveInHierarchy());

    // Only presses, without letting go, to show that steering happens on the way down and does not
    // wait for a completed click.
    Press(game->_tapScreenLeftButton->GetGameObject());
    EXPECT_EQ(log.back(), "left");
    const std::size_t before = log.size();
    // The log's size is compared as well, because its last entry would still be \"left\" if the
    // release had steered a second time.
    Release(100, 100);
    EXPECT_EQ(log.size(), before);  // releasing does nothing more
    // A whole click, press and release, must still add just one \"right\".
    Click(game->_tapScreenRightButton->GetGameObject());
    EXPECT_EQ(log.back(), "right");
    EXPECT_EQ(std::count(log.begin(), log.end(), "right"), 1);

    EXPECT_TRUE(game->_controlsHint->IsActiveSelf());  // fading
    Step(30);
    EXPECT_FALSE(game->_controlsHint->IsActiveSelf());
    // Not shown again in later runs of the session.
    EndRun();
    StartRun();
    EXPECT_FALSE(game->_controlsHint->IsActiveSelf());
}

TEST_F(GamePanelsTest, TheRunEndsOnTheGameOverPanelWithTheScoreTheGemsAndABestThatCountsTheRun) {
    StartRun();
    Score(55);
    save->SetGems(9);
    // Calls EndGame directly because EndRun would step 30 frames and the Closing state below would
    // be over.
    gameManager->EndGame();
    EXPECT_EQ(gameOver->CurrentState(), VelkPanel::State::Open);
    EXPECT_EQ(game->CurrentState(), VelkPanel::State::Closing);
    EXPECT_EQ(TextOf(gameOver->_scoreText), "55");
    EXPECT_EQ(TextOf(gameOver->_gemsText), "9");
    EXPECT_EQ(TextOf(gameOver->_bestScoreText), "55");  // the score manager raised it first
    Step(30);
    EXPECT_EQ(game->CurrentState(), VelkPanel::State::Closed);
    EXPECT_FALSE(game->GetGameObject().IsActiveSelf());

    // A lower score keeps the best.
    Click(gameOver->_goToMainMenuButton->GetGameObject());
    Step(30);
    StartRun();
    Score(12);
    EndRun();
    EXPECT_EQ(TextOf(gameOver->_scoreText), "12");
    EXPECT_EQ(TextOf(gameOver->_bestScoreText), "55");
}

TEST_F(GamePanelsTest, TheRewardIsOfferedAtAboutHalfTheGameOversWithItsGemsAfterAPlus) {
    // Replaces the fixed answer with the random rule; the seed on the next line makes the number
    // of offers repeatable.
    PanelGameOver::ShouldShowRewardButton = &OfferAboutHalfTheTime;
    Platform::Random::InitState(99);
    int shown = 0;
    constexpr int kOpenings = 400;
    std::string reward(1, '+');
    reward += std::to_string(Game::Ads().GemsPerAd);
    for (int i = 0; i < kOpenings; ++i) {
        // Opens the panel directly, without a run, as only the decision made on opening matters
        // here.
        gameOver->Open();
        if (RewardShown()) {
            ++shown;
            EXPECT_EQ(TextOf(gameOver->_rewardGemText), reward);
        }
        gameOver->Close();
        // The offer is checked after the closing animation has finished, and the next round then
        // starts from a closed panel.
        Step(30);
        EXPECT_FALSE(RewardShown());  // hidden again once closed
    }
    // The limits are 160 and 240 of 400. For an even chance the spread is sqrt(400 * 0.5 * 0.5) =
    // 10, so they lie four spreads from the expected 200.
    EXPECT_GT(shown, kOpenings * 40 / 100);
    EXPECT_LT(shown, kOpenings * 60 / 100);
    EXPECT_EQ(Game::Ads().GemsPerAd, 50);
    EXPECT_EQ(TextOf(gameOver->_rewardGemText), "+50");
}

TEST_F(GamePanelsTest, ASuccessfulVideoPaysOnceAndHidesTheOfferAFailedOneLeavesIt) {
    s_offer = true;
    StartRun();
    EndRun();
    ASSERT_TRUE(RewardShown());
    Click(gameOver->_rewardButton->GetGameObject());
    EXPECT_EQ(log.back(), "show rewarded");
    EXPECT_TRUE(RewardShown());  // until the outcome arrives

    s_outcomes.Raise(s_lastRequest, false);  // closed before its end
    EXPECT_TRUE(RewardShown());
    EXPECT_EQ(save->GetGems(), 7);
    s_outcomes.Raise(s_lastRequest, true);  // its video ended already
    EXPECT_EQ(save->GetGems(), 7);

    Click(gameOver->_rewardButton->GetGameObject());
    Click(gameOver->_rewardButton->GetGameObject());  // while it plays: no second video
    EXPECT_EQ(std::count(log.begin(), log.end(), "show rewarded"), 2);
    s_outcomes.Raise(s_lastRequest + 1, true);  // someone else's video
    EXPECT_EQ(save->GetGems(), 7);
    s_outcomes.Raise(s_lastRequest, true);
    EXPECT_EQ(save->GetGems(), 57);
    EXPECT_EQ(TextOf(gameOver->_gemsText), "57");
    EXPECT_FALSE(RewardShown());

    // Outcomes after the panel has closed are not seen by it.
    Click(gameOver->_goToMainMenuButton->GetGameObject());
    Step(30);
    s_outcomes.Raise(s_lastRequest, true);
    EXPECT_EQ(save->GetGems(), 57);
    s_offer = false;
}

TEST_F(GamePanelsTest, ARestartWhileTheGamePanelFadesOutOpensOneGameOverPerRunAndOnlyOfferedVideosPay) {
    s_offer = true;
    StartRun();
    gameManager->EndGame();  // the crash; the game panel fades out
    Step(2);
    Click(gameOver->_goToMainMenuButton->GetGameObject());  // MENU
    ASSERT_EQ(gameOver->CurrentState(), VelkPanel::State::Closing);
    ASSERT_EQ(game->CurrentState(), VelkPanel::State::Closing);
    StartRun();  // PLAY, a few frames after the crash: the game panel opens again before it was hidden
    ASSERT_EQ(game->CurrentState(), VelkPanel::State::Open);

    const int perVideo = Game::Ads().GemsPerAd;
    int expectedGems = save->GetGems();
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int opened = gameOver->TimesOpened();
        EndRun();
        EXPECT_EQ(gameOver->TimesOpened(), opened + 1);
        ASSERT_TRUE(RewardShown());
        Click(gameOver->_rewardButton->GetGameObject());
        s_outcomes.Raise(s_lastRequest, true);  // the video offered: paid once
        expectedGems += perVideo;
        EXPECT_EQ(save->GetGems(), expectedGems);
        Click(gameOver->_goToMainMenuButton->GetGameObject());
        Step(30);
        // Later outcomes (the daily gift's video among them) are not the hidden game over's to pay.
        s_outcomes.Raise(s_lastRequest, true);
        EXPECT_EQ(save->GetGems(), expectedGems);
        StartRun();
    }
    s_offer = false;
}

// The card as laid out: its height, the bottom of the best-score row and the menu button's top.
TEST_F(GamePanelsTest, WithoutTheOfferTheCardHasNoGapAndAPaidVideoClosesItsRoom) {
    struct Card {
        float height;
        float menuBelowStats;  // from the bottom of the best score to the menu button's top
        float belowMenu;       // from the menu button's bottom to the card's bottom
    };
    auto cardAsLaidOut = [this] {
        Step();
        LayOut();
        const auto rect = [](const Platform::Component* c) { return c->GetGameObject().GetComponent<Platform::RectTransform>()->ScreenRect(); };
        const Platform::UiRect card = gameOver->_scoreText->GetGameObject().GetTransform().GetParent()->GetGameObject()
                                          .GetComponent<Platform::RectTransform>()->ScreenRect();
        const Platform::UiRect best = rect(gameOver->_bestScoreText);
        const Platform::UiRect menu = rect(gameOver->_goToMainMenuButton);
        return Card{card.Height, menu.Y - (best.Y + best.Height), card.Y + card.Height - (menu.Y + menu.Height)};
    };
    s_offer = true;
    StartRun();
    EndRun();
    ASSERT_TRUE(RewardShown());
    const Card offered = cardAsLaidOut();
    const Platform::UiRect reward = gameOver->_rewardButton->GetGameObject().GetComponent<Platform::RectTransform>()->ScreenRect();
    EXPECT_GT(offered.menuBelowStats, reward.Height) << "the offer sits between them";

    Click(gameOver->_rewardButton->GetGameObject());
    s_outcomes.Raise(s_lastRequest, true);  // paid: the offer goes
    ASSERT_FALSE(RewardShown());
    const Card paid = cardAsLaidOut();
    EXPECT_LT(paid.menuBelowStats, reward.Height) << "no gap where the offer was";
    EXPECT_GT(paid.menuBelowStats, 0.0f);
    EXPECT_NEAR(paid.height, offered.height - (offered.menuBelowStats - paid.menuBelowStats), 0.5f);
    EXPECT_NEAR(paid.belowMenu, offered.belowMenu, 0.5f) << "the card still ends just below the menu button";

    Click(gameOver->_goToMainMenuButton->GetGameObject());
    Step(30);
    s_offer = false;
    StartRun();
    EndRun();
    ASSERT_FALSE(RewardShown());
    const Card none = cardAsLaidOut();
    EXPECT_NEAR(none.height, paid.height, 0.5f);
    EXPECT_NEAR(none.menuBelowStats, paid.menuBelowStats, 0.5f);
}

TEST_F(GamePanelsTest, TheVideosGemsKeepTheBalanceInItsRange) {
    struct Case {
        int before;
        int after;
    };
    constexpr int Full = 2147483647;
    s_offer = true;
    for (const Case c : {Case{0, 50}, Case{-20, 30}, Case{Full - 50, Full}, Case{Full - 10, Full}, Case{Full, Full}}) {
        SCOPED_TRACE(c.before);
        save->SetGems(c.before);
        StartRun();
        EndRun();
        ASSERT_TRUE(RewardShown());
        Click(gameOver->_rewardButton->GetGameObject());
        s_outcomes.Raise(s_lastRequest, true);
        EXPECT_EQ(save->GetGems(), c.after);
        Click(gameOver->_goToMainMenuButton->GetGameObject());
        Step(30);
    }
    s_offer = false;
}

TEST_F(GamePanelsTest, TheMenuButtonResetsTheGameBeforeTheMenuOpensPlaysTheSoundAndIsDeafWhileClosing) {
    StartRun();
    EndRun();
    // Drops the entries from the run itself, so the list below holds only what the button causes.
    log.clear();
    // The count is compared with its value before the click, as earlier actions may have played
    // the same sound.
    const int buttonSounds = sound.Count("ButtonClick");
    Click(gameOver->_goToMainMenuButton->GetGameObject());
    Testing::SoundRig::Flush();
    // The order matters: the game has to be reset by the time the menu appears.
    EXPECT_EQ(log, (std::vector<std::string>{"reset", "menu opens"}));
    EXPECT_EQ(sound.Count("ButtonClick"), buttonSounds + 1);
    EXPECT_EQ(gameOver->CurrentState(), VelkPanel::State::Closing);
    EXPECT_EQ(ScoreManager::Instance()->CurrentScore(), 0);

    // A second click on the closing panel does nothing.
    Click(gameOver->_goToMainMenuButton->GetGameObject());
    Testing::SoundRig::Flush();
    // Still the two entries from the first click, so neither the reset nor the opening of the menu
    // was repeated.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(sound.Count("ButtonClick"), buttonSounds + 1);
    Step(30);
    EXPECT_EQ(gameOver->CurrentState(), VelkPanel::State::Closed);
}

TEST_F(GamePanelsTest, EveryPanelOpensAndClosesQuicklyAndEndsOpenAtItsAuthoredLook) {
    for (VelkPanel* panel : {static_cast<VelkPanel*>(game), static_cast<VelkPanel*>(gameOver)}) {
        SCOPED_TRACE(panel->GetGameObject().GetName());
        const auto* animator = panel->GetGameObject().GetComponent<Velk::Utils::TweenerAnimator>();
        ASSERT_NE(animator, nullptr);
        for (auto tag : {Velk::Utils::TweenerTags::PANEL_OPEN, Velk::Utils::TweenerTags::PANEL_CLOSE}) {
            EXPECT_FALSE(animator->TweenersOf(tag).empty());
            for (const Velk::Utils::Tweener* tweener : animator->TweenersOf(tag)) {
                // Delay and duration count together: a delay of 0.1 and a duration of 0.2 just
                // reach the limit. At 60 frames a second 0.3 seconds are 18 frames, so the 20
                // stepped below are enough.
                EXPECT_LE(tweener->_delay + tweener->_duration, 0.3f);
                // A looping tweener would have no end, and the panel could not settle or be
                // hidden.
                EXPECT_FALSE(tweener->_loop);
            }
        }
        panel->Open();
        Step(20);
        // The group is fetched while the panel is open and read again after it is hidden, as
        // hiding deactivates the object without destroying it.
        const auto* group = panel->GetGameObject().GetComponent<Platform::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->Alpha, 1.0f);
        panel->Close();
        Step(20);
        EXPECT_FALSE(panel->GetGameObject().IsActiveSelf());
        EXPECT_FLOAT_EQ(group->Alpha, 1.0f);  // close fade reset for the next opening
    }
}

// The panels over a record kept in a scratch data directory, on a medium whose writes can be made to fail.
class SavingPanelsTest : public GamePanelsTest {
protected:
    void Prepare() override {
        GamePanelsTest::Prepare();
        const std::string pattern = Testing::ScratchFolder("skarn-panels");
        dir = pattern;
        Platform::PreferencesStore::Shared().SetFileSystem(&medium);
        ASSERT_TRUE(Platform::PreferencesStore::Shared().Open(dir));
    }
    void TearDown() override {
        GamePanelsTest::TearDown();
        Platform::PreferencesStore::Shared().Close();
        Platform::PreferencesStore::Shared().SetFileSystem(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // The gems of the record as the next start would read it from the disk.
    int GemsOnDisk() {
        Platform::PreferencesStore onDisk(&medium);
        EXPECT_TRUE(onDisk.Open(dir));
        const auto clear = Velk::Utils::EncryptionHelper::Decrypt(onDisk.GetString(Platform::Application::Identifier()));
        if (!clear) return -1;
        return nlohmann::json::parse(*clear)["Gems"].get<int>();
    }
    bool NoticeShown() const {
        const auto* notice = Platform::FindObjectOfType<SaveFailureNotice>();
        return notice != nullptr && notice->IsShown();
    }

    Testing::FailingWritesFileSystem medium;
    std::string dir;
};

// A run's gems and a video's reach the disk when they are paid, not at the next quit: a crash or a kill
// after them costs nothing.
TEST_F(SavingPanelsTest, ARunsGemsAndAPaidVideoAreOnTheDiskAtOnce) {
    s_offer = true;
    StartRun();
    save->AddGems(3);  // the run's stars
    EndRun();
    EXPECT_EQ(GemsOnDisk(), 10);
    Click(gameOver->_rewardButton->GetGameObject());
    s_outcomes.Raise(s_lastRequest, true);
    EXPECT_EQ(GemsOnDisk(), 60);
    s_offer = false;
}

// While saves fail the game says so on every screen, without taking touches; the next save that
// succeeds takes the notice away.
TEST_F(SavingPanelsTest, TheNoticeShowsWhileTheRecordCannotBeKeptAndGoesWhenASaveSucceeds) {
    EXPECT_FALSE(NoticeShown());
    s_offer = true;
    medium.failWrites = true;
    StartRun();
    EndRun();
    EXPECT_TRUE(NoticeShown());
    const auto* notice = Platform::FindObjectOfType<SaveFailureNotice>();
    EXPECT_EQ(notice->_banner->GetComponentInChildren<Platform::Text>()->GetText(), SaveFailureNotice::Message);
    // The notice takes no touches: the video offer under the same screen still answers.
    Click(gameOver->_rewardButton->GetGameObject());
    EXPECT_EQ(log.back(), "show rewarded");

    medium.failWrites = false;
    s_outcomes.Raise(s_lastRequest, true);  // a save chance
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(GemsOnDisk(), 57);
    s_offer = false;
}

} // namespace
