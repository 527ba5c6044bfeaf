#include <gtest/gtest.h>

#include "RunnerTestWorld.h"
#include "game/player/CameraController.h"

namespace {
using Platform::Vector3;
using Velk::Games::Skarn::CameraController;
namespace M = Platform::Math;

// A rig at (-2, 0, 0) with the camera under it and three pose markers, following the test runner.
class CameraControllerTest : public Testing::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        Platform::Engine::BuildScope scope;
        rig = Make("CameraRig");
        rig->GetTransform().SetPosition(initial);
        camera = Make("MainCamera", rig);
        camera->GetTransform().SetLocalPosition(menuPosition);
        menu = Pose("MenuPose", menuPosition, M::Euler(20, 90, 0));
        gamePose = Pose("GamePose", {-4, 2, 0}, M::Euler(10, 90, 0));
        shop = Pose("ShopPose", {0, 1, -3}, M::Euler(0, 0, 0));
        controller = rig->AddComponent<CameraController>();
        controller->_camLocalTransform = &camera->GetTransform();
        controller->_menuLocalTransform = menu;
        controller->_gameLocalTransform = gamePose;
        controller->_shopLocalTransform = shop;
        controller->_player = runner;
    }
    Platform::Transform* Pose(const char* name, const Vector3& position, const Platform::Quaternion& rotation) {
        auto* marker = Make(name, rig);
        marker->GetTransform().SetLocalPositionAndRotation(position, rotation);
        return &marker->GetTransform();
    }
    Vector3 Rig() const { return rig->GetTransform().GetPosition(); }
    float DistanceToPose(const Platform::Transform* pose) const {
        return glm::length(camera->GetTransform().GetLocalPosition() - pose->GetLocalPosition()) +
               M::Angle(camera->GetTransform().GetLocalRotation(), pose->GetLocalRotation()) / 90.0f;
    }

    const Vector3 initial{-2, 0, 0};
    const Vector3 menuPosition{-6, 4, 0};
    Platform::GameObject* rig = nullptr;
    Platform::GameObject* camera = nullptr;
    Platform::Transform* menu = nullptr;
    Platform::Transform* gamePose = nullptr;
    Platform::Transform* shop = nullptr;
    CameraController* controller = nullptr;
};

// Following starts true, so before the first run the rig eases towards the runner: one fifteenth of
// the remaining gap per frame with the factor 4 at 60 frames per second.
TEST_F(CameraControllerTest, TheRigClosesAFifteenthOfTheGapEachFrameWhileFollowing) {
    Step();  // Start: takes the runner
    EXPECT_NEAR(Rig().x, -2.0f + 2.0f / 15.0f, 1e-5f);
    Step();
    EXPECT_NEAR(Rig().x, -2.0f + 2.0f * (1.0f - (14.0f / 15.0f) * (14.0f / 15.0f)), 1e-5f);
}

// A reset puts the rig at its initial position at once while the camera glides on towards the menu
// pose; after the reset the rig rests there until the next run.
TEST_F(CameraControllerTest, AResetJumpsTheRigBackWhileTheCameraGlidesToTheMenuPose) {
    Step();
    manager->StartGame();
    Step(150);
    EXPECT_LT(DistanceToPose(gamePose), 0.01f);
    EXPECT_NEAR(Rig().x, 0.0f, 1e-3f);
    auto* tile = Tile({0, -0.25f, 0}, true);
    Step();  // crash: following stops where the runner was
    Step(29);
    EXPECT_NEAR(runner->GetTransform().GetPosition().y, 2.5f, 0.01f);
    EXPECT_NEAR(Rig().y, 0.0f, 1e-4f) << "the rig does not follow the throw";
    tile->RemoveObstacle();
    manager->ResetGame();
    EXPECT_EQ(Rig(), initial);
    const float before = DistanceToPose(menu);
    Step();
    EXPECT_EQ(Rig(), initial) << "not following after the reset";
    EXPECT_GT(DistanceToPose(menu), 0.0f);
    EXPECT_LT(DistanceToPose(menu), before);
    manager->StartGame();
    Step();
    EXPECT_GT(Rig().x, initial.x) << "following again from the next start";
}

TEST_F(CameraControllerTest, TheShopAndMenuPanelsSwitchThePose) {
    Step();
    controller->OnOpenShopHandler();
    Step(150);
    EXPECT_LT(DistanceToPose(shop), 0.01f);
    controller->OnOpenMenuHandler();
    Step(150);
    EXPECT_LT(DistanceToPose(menu), 0.01f);
}

// A frame long enough that factor * frame time reaches 1 lands everything on its target.
TEST_F(CameraControllerTest, AFrameOfAQuarterSecondLandsRigAndCameraOnTheirTargets) {
    Step();
    manager->StartGame();
    Step(1, 0.25f);
    EXPECT_NEAR(glm::length(Rig() - runner->GetTransform().GetPosition()), 0.0f, 1e-5f);
    EXPECT_NEAR(DistanceToPose(gamePose), 0.0f, 1e-4f);
}

} // namespace
