/*
 * Plays the hit animation of four obstacle prefabs from the loaded content and measures how far
 * the model leaves its rest pose. An obstacle is played once to its end, then again but switched
 * off part-way, then once more after being switched on, which stands in for its trip through a
 * pool. Rest means local scale one and no local rotation on the child named Body.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ContentRegistration.h"
#include "framework/utils/TweenerAnimator.h"
#include "game/config/ContentCatalog.h"
#include "game/path/Obstacle.h"
#include "platform/scene/Prefab.h"
#include "support/TestWorld.h"

namespace {

using Velk::Games::Skarn::Obstacle;

class ObstacleAnimationTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_EQ(Skarn::Content::LoadContent(Skarn::Content::ContentDirectory() + "/game.json"), "");
    }
    // Adds the scale's offset from one to the length of the quaternion's vector part, which is the
    // sine of half the angle. A tip of 30 degrees alone gives sin 15 = about 0.26. A moved
    // position is not measured.
    static float Distance(const Platform::Transform& body) {
        const Platform::Vector3 s = body.GetLocalScale() - Platform::Vector3(1.0f);
        return glm::length(s) + glm::length(Platform::Vector3(body.GetLocalRotation().x, body.GetLocalRotation().y,
                                                              body.GetLocalRotation().z));
    }
};

TEST_F(ObstacleAnimationTest, EveryKindPlaysAShortVisibleHitAnimationAndComesBackToRest) {
    for (const char* name : {"obstacle_crate", "obstacle_spikes", "obstacle_barrier", "obstacle_pillar"}) {
        SCOPED_TRACE(name);
        const Platform::Prefab<Obstacle>* prefab = Velk::Games::Skarn::ContentCatalog::Shared().FindObstacle(name);
        ASSERT_NE(prefab, nullptr);
        Obstacle* obstacle = Platform::Instantiate(*prefab);
        ASSERT_NE(obstacle->TweenerAnimator, nullptr);
        EXPECT_FALSE(obstacle->TweenerAnimator->TweenersOf(Velk::Utils::TweenerTags::CUSTOM_1).empty());
        const Platform::Transform* body = obstacle->GetTransform().Find("Body");
        ASSERT_NE(body, nullptr);

        obstacle->PlayAnimationCustom1();
        float largest = 0.0f;
        int frames = 0;
        // The cap of 120 frames ends the loop if the animation never stops; the later check on
        // frames then fails instead of the test hanging.
        while (obstacle->TweenerAnimator->IsPlaying() && frames < 120) {
            Step();
            ++frames;
            largest = std::max(largest, Distance(*body));
        }
        EXPECT_GT(largest, 0.2f);  // seen: the model is visibly squashed or tipped
        EXPECT_LE(frames, 30);     // short: half a second at most
        EXPECT_NEAR(Distance(*body), 0.0f, 1e-5f);

        // Taken back into the pool half-way: it comes out again at rest.
        obstacle->PlayAnimationCustom1();
        // Six frames in, the body must still be away from rest, otherwise the check after
        // switching off would prove nothing.
        Step(6);
        ASSERT_GT(Distance(*body), 0.05f);
        // No frame is stepped before the next check, so the pose has to be restored by the
        // deactivation itself.
        obstacle->GetGameObject().SetActive(false);
        EXPECT_NEAR(Distance(*body), 0.0f, 1e-5f);
        obstacle->GetGameObject().SetActive(true);
        obstacle->PlayAnimationCustom1();  // a fresh play still finishes and rests
        Step(40);
        EXPECT_FALSE(obstacle->TweenerAnimator->IsPlaying());
        EXPECT_NEAR(Distance(*body), 0.0f, 1e-5f);
    }
}

} // namespace
