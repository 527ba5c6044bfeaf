/*
 * Checks which unlock requests reach the game services when the best score rises or the hero list
 * is checked. Both tests act on live objects and then read Unlocks, which takes the recorded calls
 * away, so each reading covers only what happened since the one before.
 */
#include <gtest/gtest.h>

#include "support/GameServicesTestWorld.h"

namespace {

using Strings = std::vector<std::string>;

class AchievementsManagerTest : public Testing::GameServicesTestWorld {
protected:
    void SetUp() override {
        GameServicesTestWorld::SetUp();
        gameServices->Init();
        // Calls made by Init are thrown away here, so a test sees only its own.
        Take();
    }
    // Unlocks asked for, without the leaderboard reports that the same best-score change makes.
    Strings Unlocks() {
        Strings unlocks;
        for (const std::string& call : Take()) {
            // Searching from position 0 makes this a prefix test; the prefix has 7 characters, so
            // "Unlock a200" gives "a200".
            if (call.rfind("Unlock ", 0) == 0) unlocks.push_back(call.substr(7));
        }
        return unlocks;
    }
};

TEST_F(AchievementsManagerTest, NewBestsAskForEveryThresholdTheyAreStrictlyAbove) {
    struct Case {
        int best;
        Strings unlocks;
    };
    const Case cases[] = {
        {200, {}},
        {201, {"a200"}},
        {750, {"a200", "a500"}},
        {1000, {"a200", "a500"}},
        {2500, {"a200", "a500", "a1000", "a2000"}},
    };
    // The cases share one score, so their bests must rise. A best of 1000 is not above 1000 and
    // leaves a1000 out, and a threshold passed earlier is asked for again.
    for (const Case& c : cases) {
        score->UpdateHighScore(c.best);
        EXPECT_EQ(Unlocks(), c.unlocks) << c.best;
    }
    score->UpdateHighScore(2400);  // not a new best: no event, no check
    EXPECT_TRUE(Unlocks().empty());
}

TEST_F(AchievementsManagerTest, BuyingTheLastHeroAsksForTheAllHeroesAchievement) {
    std::vector<bool>& bought = save->GetBoughtHeroes();
    bought = {true, false, false};
    bought[2] = true;  // the shop marks a hero owned, then asks
    achievements->CheckAllHeroesAchievement();
    EXPECT_TRUE(Unlocks().empty()) << "one hero still to buy";
    bought[1] = true;
    achievements->CheckAllHeroesAchievement();
    EXPECT_EQ(Unlocks(), Strings{"all-heroes"});
    bought.clear();
    achievements->CheckAllHeroesAchievement();
    EXPECT_EQ(Unlocks(), Strings{"all-heroes"}) << "an empty list has no hero left to buy";
}

} // namespace
