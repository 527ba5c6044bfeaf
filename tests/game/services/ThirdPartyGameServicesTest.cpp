/*
 * Follows ThirdPartyGameServices from sign-in to scores, screens and achievements, with the
 * platform side replaced by an adapter whose calls are logged as text. The tests trigger the
 * answers through adapter->receiver and compare the log afterwards; Take empties it, so each
 * comparison covers only the calls since the last one. Readiness comes from a sign-in answer, good
 * or bad, or from a score text that could be read.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/GameServicesTestWorld.h"

namespace {

using Strings = std::vector<std::string>;

class ThirdPartyGameServicesTest : public Testing::GameServicesTestWorld {};

// The side is ready as soon as the sign-in is answered, with the leaderboard score only asked for
// and not yet received. The local best of 321 is reported without waiting for it.
TEST_F(ThirdPartyGameServicesTest, SignInReportsTheLocalBestAtOnceAndAsksForTheLeaderboardScore) {
    save->SetHighestScore(321);
    gameServices->Init();
    EXPECT_EQ(Take(), (Strings{"SignOut", "Authenticate"})) << "every start signs in afresh";
    EXPECT_FALSE(gameServices->IsInitializated());
    adapter->signedIn = true;
    adapter->receiver->OnGameServicesAuthenticated(true);
    EXPECT_EQ(Take(), (Strings{"GetScore board", "ReportScore board 321"}));
    EXPECT_TRUE(gameServices->IsInitializated());
}

TEST_F(ThirdPartyGameServicesTest, FailedSignInMakesTheSideReadyAndTheScreensAskForASignIn) {
    gameServices->Init();
    Take();
    adapter->receiver->OnGameServicesAuthenticated(false);
    EXPECT_TRUE(Take().empty()) << "no score is asked for or reported";
    EXPECT_TRUE(gameServices->IsInitializated());
    gameServices->ShowLeaderboardUI();
    gameServices->ShowAchievementsUI();
    EXPECT_EQ(Take(), (Strings{"Authenticate", "Authenticate"})) << "signed out: a sign-in, no screen";
    // No new sign-in answer is delivered here, yet the screens now open: the sign-in state is
    // asked of the adapter on each call, not remembered from the failed answer.
    adapter->signedIn = true;
    gameServices->ShowLeaderboardUI();
    gameServices->ShowAchievementsUI();
    EXPECT_EQ(Take(), (Strings{"ShowLeaderboardUI board", "ShowAchievementsUI"}));
}

// Only plain decimal integers reach the score manager; a higher one becomes the best and is reported back.
TEST_F(ThirdPartyGameServicesTest, LeaderboardScoreTexts) {
    struct Case {
        const char* text;
        // Empty when the text must be ignored and the event not raised at all.
        std::optional<int> raised;
        int bestAfter;
    };
    // The rows run in order and share one best score, which starts at 100: 900, 1200 and 1300
    // raise it in turn, while 50 and -5 reach the handlers but leave 1300 standing. Outer spaces
    // and a leading plus are accepted; 99999999999 does not fit an int and is ignored like the
    // texts that are no plain integer.
    const Case cases[] = {
        {"900", 900, 900},      {" 1200 ", 1200, 1200}, {"+1300", 1300, 1300}, {"50", 50, 1300},
        {"1,400", {}, 1300},    {"1400.0", {}, 1300},   {"", {}, 1300},        {"abc", {}, 1300},
        {"99999999999", {}, 1300}, {"-5", -5, 1300},
    };
    gameServices->Init();
    std::vector<int> raised;
    const Platform::Connection listening = Velk::Games::Skarn::ThirdPartyGameServices::OnHighScoreLoaded().Connect([&](int v) { raised.push_back(v); });
    save->SetHighestScore(100);
    adapter->receiver->OnScoreLoaded("1,000");
    EXPECT_FALSE(gameServices->IsInitializated()) << "an ignored text ends the handling before readiness";
    for (const Case& c : cases) {
        raised.clear();
        Take();
        const int bestBefore = save->GetHighestScore();
        adapter->receiver->OnScoreLoaded(c.text);
        if (c.raised) {
            EXPECT_EQ(raised, std::vector<int>{*c.raised}) << '"' << c.text << '"';
        } else {
            EXPECT_TRUE(raised.empty()) << '"' << c.text << '"';
        }
        EXPECT_EQ(save->GetHighestScore(), c.bestAfter) << '"' << c.text << '"';
        const Strings reported = Take();
        const bool raisedBest = c.bestAfter > bestBefore;
        EXPECT_EQ(std::find(reported.begin(), reported.end(), "ReportScore board " + std::to_string(c.bestAfter)) !=
                      reported.end(),
                  raisedBest)
            << '"' << c.text << "\": a new best goes back to the leaderboard";
    }
    EXPECT_TRUE(gameServices->IsInitializated());
}

TEST_F(ThirdPartyGameServicesTest, AchievementIndicesMapToTheAuthoredIds) {
    gameServices->Init();
    Take();
    gameServices->UnlockScoreAchievemnt(0);
    gameServices->UnlockScoreAchievemnt(3);
    gameServices->UnlockAllCharactersAchievement();
    EXPECT_EQ(Take(), (Strings{"Unlock a200", "Unlock a2000", "Unlock all-heroes"}));

    // A list shorter than five: indices outside it are logged and unlock nothing.
    game->gameServices.DefaultAchievementsHashes = {"a200", "a500", "a1000"};
    // The list is read at each call, so shortening it after Init takes effect. Index 2 is the last
    // valid one; index 3, index -1 and the all-characters unlock, which takes its id from the same
    // list, account for the three warnings.
    gameServices->UnlockScoreAchievemnt(2);
    gameServices->UnlockScoreAchievemnt(3);
    gameServices->UnlockAllCharactersAchievement();
    gameServices->UnlockScoreAchievemnt(-1);
    EXPECT_EQ(Take(), (Strings{"Unlock a1000"}));
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 3);
}

} // namespace
