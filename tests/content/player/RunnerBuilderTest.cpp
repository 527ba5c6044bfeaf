#include <gtest/gtest.h>

#include "content/player/RunnerBuilder.h"
#include "content/scenes/MainSceneContext.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraController.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/ScoreManager.h"
#include "platform/scene/Transform.h"
#include "support/TestWorld.h"

namespace {
using namespace Velk::Games::Skarn;

class RunnerBuilderTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ResetSingletons();
    }
    void TearDown() override {
        TestWorld::TearDown();
        ResetSingletons();
    }
    static void ResetSingletons() {
        GameManager::ResetForTests();
        InputManager::ResetForTests();
        ScoreManager::ResetForTests();
    }
};

// The runner is handed to those who need it when the scene is built: the manager (its crash ends a run)
// and the camera rig (it follows the runner), with no lookup at run time.
TEST_F(RunnerBuilderTest, TheManagerHearsTheRunnerAndTheCameraRigFollowsIt) {
    Skarn::Content::MainSceneContext context;
    context.gameManager = Make("GameManager")->AddComponent<GameManager>();
    Skarn::Content::RunnerBuilder::Build(context);
    ASSERT_NE(context.player, nullptr);
    auto* runner = context.player->GetComponent<PlayerController>();
    EXPECT_EQ(context.gameManager->_playerController, runner);

    Step();
    runner->GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    Step(120);
    const auto* rig = Platform::FindObjectOfType<CameraController>();
    ASSERT_NE(rig, nullptr);
    EXPECT_NEAR(rig->GetTransform().GetPosition().z, 2.0f, 0.01f);
}

} // namespace
