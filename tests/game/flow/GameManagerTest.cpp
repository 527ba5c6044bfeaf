#include <gtest/gtest.h>

#include "game/flow/CrashSource.h"
#include "game/flow/GameManager.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace {
using Velk::Games::Skarn::CrashSource;
using Velk::Games::Skarn::GameManager;

// Stands in for the runner: raises its crash event, as often as it detects obstacle hits.
class StandInRunner : public CrashSource {
public:
    void Crash(int hits) {
        for (int i = 0; i < hits; ++i) RaiseCrashing();
    }
};

// The connections are made with this object's address, so it has to stay in place while they live;
// being a fixture member ensures that.
struct Tally {
    int starts = 0, ends = 0, continues = 0, resets = 0;
    void Start() { ++starts; }
    void End() { ++ends; }
    void Continue() { ++continues; }
    void Reset() { ++resets; }
};

class GameManagerTest : public Testing::TestWorld {
protected:
    StandInRunner* runner = nullptr;
    GameManager* manager = nullptr;
    Tally tally;

    void SetUp() override {
        TestWorld::SetUp();
        runner = Make("runner")->AddComponent<StandInRunner>();
        manager = Make("GameManager")->AddComponent<GameManager>();
        manager->_playerController = runner;
        subscriptions.push_back(GameManager::OnStartGame().Connect(&tally, &Tally::Start));
        subscriptions.push_back(GameManager::OnEndGame().Connect(&tally, &Tally::End));
        subscriptions.push_back(GameManager::OnContinueGame().Connect(&tally, &Tally::Continue));
        subscriptions.push_back(GameManager::OnResetGame().Connect(&tally, &Tally::Reset));
    }
    void TearDown() override {
        TestWorld::TearDown();
        GameManager::ResetForTests();
    }
};

TEST_F(GameManagerTest, OneCrashEndsTheRunOnceEvenWithSeveralHitsInAFrame) {
    manager->StartGame();
    // The first raise ends the run and unhooks the manager, so the second and third reach no
    // handler that could end it again.
    runner->Crash(3);
    EXPECT_EQ(tally.starts, 1);
    EXPECT_EQ(tally.ends, 1);
    EXPECT_EQ(runner->OnCrashing().Count(), 1u) << "only the do-nothing handler is left";
}

TEST_F(GameManagerTest, StartCrashResetStartLeavesOneCrashHandler) {
    manager->StartGame();
    runner->Crash(1);
    manager->ResetGame();
    manager->StartGame();
    // Two handlers: the do-nothing one and the manager's, hooked again by the second start.
    EXPECT_EQ(runner->OnCrashing().Count(), 2u);
    runner->Crash(2);
    EXPECT_EQ(tally.ends, 2);
    EXPECT_EQ(tally.resets, 1);
}

TEST_F(GameManagerTest, AStartOrAContinueWhileTheCrashIsStillHookedKeepsOneHandler) {
    manager->StartGame();
    manager->StartGame();
    manager->ContinueGame();
    // Three calls in a row would give four handlers if each call simply added its own.
    EXPECT_EQ(runner->OnCrashing().Count(), 2u);
    runner->Crash(1);
    EXPECT_EQ(tally.ends, 1);
}

TEST_F(GameManagerTest, ContinueHooksTheCrashAgain) {
    manager->StartGame();
    runner->Crash(1);
    manager->ContinueGame();
    EXPECT_EQ(tally.continues, 1);
    runner->Crash(1);
    EXPECT_EQ(tally.ends, 2);
}

TEST_F(GameManagerTest, RaisingWithNoSubscriberRunsOnlyTheDoNothingHandler) {
    // This drops the tally's connection too, so the raise in EndGame leaves ends at 0.
    Testing::EventRaiser::Reset(GameManager::OnEndGame());
    EXPECT_EQ(GameManager::OnEndGame().Count(), 1u);
    manager->EndGame();
    EXPECT_EQ(tally.ends, 0);
}

} // namespace
