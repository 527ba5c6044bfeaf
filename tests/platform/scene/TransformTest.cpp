/*
 * Checks how a transform derives its world pose from its parents, how reparenting and child lookup
 * behave, and how turns about own and world axes differ. Positions and directions are compared
 * within a small tolerance because rotations introduce rounding errors. The fixture adds nothing
 * to the shared test world, so each test builds its own objects.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {
using Platform::Vector3;
namespace M = Platform::Math;

class TransformTest : public Testing::TestWorld {};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldPoseFollowsParentsAndReparentingKeepsOrSetsIt) {
    auto* wheel = Make("wheel");
    wheel->GetTransform().SetPosition({0, 10, 0});
    auto* piece = Make("piece", wheel);
    piece->GetTransform().SetLocalPosition({0, -10, 0});
    ExpectNear(piece->GetTransform().GetPosition(), {0, 0, 0});

    // The quarter turn maps the local offset (0, -10, 0) to (10, 0, 0); adding the wheel's
    // position (0, 10, 0) gives (10, 10, 0).
    wheel->GetTransform().Rotate({0, 0, 1}, 90.0f);  // own z: the piece swings from below to +x
    ExpectNear(piece->GetTransform().GetPosition(), {10, 10, 0});
    EXPECT_NEAR(piece->GetTransform().GetEulerAngles().z, 90.0f, 1e-3f);

    auto* other = Make("other");
    other->GetTransform().SetPosition({5, 0, 0});
    // Keeping the world pose rewrites the local one: (10, 10, 0) minus the new parent's (5, 0, 0)
    // leaves a local position of (5, 10, 0).
    piece->GetTransform().SetParent(&other->GetTransform(), true);
    ExpectNear(piece->GetTransform().GetPosition(), {10, 10, 0});
    piece->GetTransform().SetParent(&other->GetTransform(), false);  // same parent: no change
    auto* third = Make("third");
    third->GetTransform().SetPosition({1, 1, 1});
    const Vector3 local = piece->GetTransform().GetLocalPosition();
    // Here the local pose is kept and the world one moves, to (1, 1, 1) + (5, 10, 0) = (6, 11, 1).
    // Plain addition is enough because the third object is not rotated.
    piece->GetTransform().SetParent(&third->GetTransform(), false);
    ExpectNear(piece->GetTransform().GetLocalPosition(), local);
    ExpectNear(piece->GetTransform().GetPosition(), Vector3(1, 1, 1) + local);
    EXPECT_EQ(third->GetTransform().GetChild(0), &piece->GetTransform());
    EXPECT_EQ(other->GetTransform().GetChildCount(), 0u);
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndFindByName) {
    auto* root = Make("root");
    for (const char* name : {"a", "b", "c"}) Make(name, root);
    EXPECT_EQ(root->GetTransform().GetChild(1)->GetGameObject().GetName(), "b");
    EXPECT_EQ(root->GetTransform().Find("c")->GetSiblingIndex(), 2u);
    EXPECT_EQ(root->GetTransform().Find("zzz"), nullptr);
}

TEST_F(TransformTest, RotateAboutOwnAxesVersusWorldAxes) {
    // Yaw 90 turns forward (+z) to +x. A further quarter turn about the own x axis then points forward
    // straight down; the same turn about the world x axis leaves a forward of +x where it is.
    auto* o = Make("o");
    o->GetTransform().SetEulerAngles({0, 90, 0});
    ExpectNear(o->GetTransform().Forward(), {1, 0, 0});
    o->GetTransform().Rotate({1, 0, 0}, 90.0f, Platform::Space::Self);
    ExpectNear(o->GetTransform().Forward(), {0, -1, 0});
    // The turn is about the own x axis, so Right stays where the yaw put it.
    ExpectNear(o->GetTransform().Right(), {0, 0, -1});

    o->GetTransform().SetEulerAngles({0, 90, 0});
    o->GetTransform().Rotate({1, 0, 0}, 90.0f, Platform::Space::World);
    ExpectNear(o->GetTransform().Forward(), {1, 0, 0});
    // Forward alone would also pass if no turn took place; Up moving from +y to +z shows that it
    // did.
    ExpectNear(o->GetTransform().Up(), {0, 0, 1});
}

} // namespace
