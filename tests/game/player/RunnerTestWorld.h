/*
 * Puts a player controller, a game manager and an input manager into a path world built without
 * its generator, so the only lane tiles a test gets from here are the ones it places through Tile.
 * SetUp clears the static input events and manager state, builds the path, creates and wires the
 * three scripts, then runs one step. After that a test taps left or right through the input
 * manager and reads the outcome from the runner's position and yaw.
 */
#pragma once
#include <vector>

#include "../path/PathTestWorld.h"
#include "game/flow/GameManager.h"
#include "game/path/PathElement.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "support/EventRaiser.h"

namespace Testing {

// A runner at the origin with a game manager and an input manager, over hand-placed lane tiles (no
// turning ring): each tile is a lane template with a box collider whose top face is at the tile's origin.
class RunnerTestWorld : public PathTestWorld {
protected:
    static constexpr float MaxAngle = 20.0f;

    void SetUp() override {
        PathTestWorld::SetUp();
        using namespace Velk::Games::Skarn;
        Testing::EventRaiser::Reset(InputManager::OnInputLeft());
        Testing::EventRaiser::Reset(InputManager::OnInputRight());
        GameManager::ResetForTests();
        InputManager::ResetForTests();
        PathSetup setup = DefaultSetup();
        setup.withGenerator = false;
        Build(setup);
        // Written after Build and before the runner exists, so the runner's first step already
        // sees this limit.
        game->path.ChangeLaneMaxAngle = MaxAngle;
        {
            Platform::Engine::BuildScope scope;
            manager = Make("GameManager")->AddComponent<GameManager>();
            input = Make("InputManager")->AddComponent<InputManager>();
            runner = Make("Player")->AddComponent<PlayerController>();
            // Straight lines from (0, 0) to (1, 1) make eased progress equal raw progress: a
            // quarter of the way in gives 0.25, which keeps expected values easy to work out.
            runner->_changeLaneAnimationCurve = Platform::AnimationCurve::Linear(0, 0, 1, 1);
            runner->_changeLaneRotAnimationCurve = Platform::AnimationCurve::Linear(0, 0, 1, 1);
            runner->_rotationAnimationCurve = Platform::AnimationCurve::Linear(0, 0, 1, 1);
            runner->_explosionPrefab = Platform::Prefab<Platform::ParticleSystem>(
                "Explosion", [](Platform::GameObject& root) { root.AddComponent<Platform::ParticleSystem>(); });
            manager->_playerController = runner;
        }
        Step();  // every script has started and subscribed
    }
    void TearDown() override {
        using namespace Velk::Games::Skarn;
        PathTestWorld::TearDown();
        Testing::EventRaiser::Reset(InputManager::OnInputLeft());
        Testing::EventRaiser::Reset(InputManager::OnInputRight());
        Testing::EventRaiser::Reset(SaveDataManager::OnGemsChange());
    }

    Velk::Games::Skarn::PathElement* Tile(const Platform::Vector3& position, bool obstacle = false, bool star = false) {
        auto* tile = Platform::Instantiate(game->path.Prefabs[1]);
        tile->GetTransform().SetPosition(position);
        auto* box = tile->GetGameObject().AddComponent<Platform::BoxCollider>();
        // Half the height is 0.25, so a centre at -0.25 makes the box span -0.5 to 0 in y, and 0.5
        // to each side in x and z.
        box->Size = {1.0f, 0.5f, 1.0f};
        box->Center = {0.0f, -0.25f, 0.0f};
        if (obstacle) tile->AddObstacle();
        if (star) tile->AddStar();
        return tile;
    }

    Platform::Vector3 Position() const { return runner->GetTransform().GetPosition(); }
    // The runner's yaw as a signed angle in (-180, 180].
    float Yaw() const {
        const float y = runner->GetTransform().GetEulerAngles().y;
        // For example 350 becomes -10, while exactly 180 stays 180.
        return y > 180.0f ? y - 360.0f : y;
    }
    void Left() { input->TapLeftButton(); }
    void Right() { input->TapRightButton(); }

    Velk::Games::Skarn::GameManager* manager = nullptr;
    Velk::Games::Skarn::InputManager* input = nullptr;
    Velk::Games::Skarn::PlayerController* runner = nullptr;
};

} // namespace Testing
