#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace {
using Platform::BoxCollider;
using Platform::Physics;
using Platform::RaycastHit;
using Platform::Vector3;
namespace M = Platform::Math;

const Vector3 Down(0.0f, -1.0f, 0.0f);

class PhysicsTest : public Testing::TestWorld {
protected:
    BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size = Vector3(1.0f),
                     Platform::GameObject* parent = nullptr) {
        auto* object = Make(name, parent);
        object->GetTransform().SetLocalPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->Size = size;
        return box;
    }
    std::vector<RaycastHit> hits;
};

TEST_F(PhysicsTest, HitsAreNearestFirstWithPointNormalAndDistance) {
    BoxCollider* far = Box("far", {0, -3, 0});
    BoxCollider* near = Box("near", {0, -1, 0});
    Box("beside", {2, -1, 0});
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, Down, 10.0f, hits), 2u);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_NEAR(hits[0].distance, 0.5f, 1e-5f);
    EXPECT_NEAR(hits[0].point.y, -0.5f, 1e-5f);
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(hits[1].collider, far);
    EXPECT_NEAR(hits[1].distance, 2.5f, 1e-5f);
}

// The box turns and scales with its object's world matrix, parents included: a thin plank turned 90
// degrees about z stands upright and is hit by a downward ray only where its long side now is.
TEST_F(PhysicsTest, BoxesAreOrientedAndScaledByTheirWorldMatrix) {
    auto* pivot = Make("pivot");
    pivot->GetTransform().SetLocalPosition({0, 0, 0});
    pivot->GetTransform().SetLocalRotation(M::Euler(0, 0, 90));
    BoxCollider* plank = Box("plank", {-2, 0, 0}, {0.2f, 4.0f, 1.0f}, pivot);  // at world (0, -2, 0)
    plank->GetTransform().SetLocalScale({1.0f, 1.0f, 2.0f});
    // Upright after the turn: world extent x in [-2, 2] (from the 4-long local y), y in [-2.1, -1.9].
    Physics::RaycastAll({1.5f, 0, 0.9f}, Down, 5.0f, hits);  // z 0.9 inside only because of the scale 2
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 1.9f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 1.1f}, Down, 5.0f, hits), 0u);
    EXPECT_EQ(Physics::RaycastAll({2.5f, 0, 0}, Down, 5.0f, hits), 0u);
}

TEST_F(PhysicsTest, MaxDistanceIsInclusiveAndAStartInsideHitsAtZero) {
    Box("tile", {0, -1, 0});  // top face at y = -0.5
    EXPECT_EQ(Physics::RaycastAll({0, 0.5f, 0}, Down, 1.0f, hits), 1u) << "face exactly at the end";
    EXPECT_EQ(Physics::RaycastAll({0, 0.5f, 0}, Down, 0.99f, hits), 0u);
    ASSERT_EQ(Physics::RaycastAll({0, -1, 0}, Down, 1.0f, hits), 1u);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(Physics::RaycastAll({0, -2, 0}, Down, 1.0f, hits), 0u) << "the box is behind the ray";
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3(0.0f), 1.0f, hits), 0u);
}

TEST_F(PhysicsTest, OnlyLiveCollidersAreHit) {
    BoxCollider* disabled = Box("disabled", {0, -1, 0});
    disabled->SetEnabled(false);
    auto* parent = Make("hidden parent");
    Box("inactive", {0, -2, 0}, Vector3(1.0f), parent);
    parent->SetActive(false);
    BoxCollider* doomed = Box("doomed", {0, -3, 0});
    Box("live", {0, -4, 0});
    Platform::Destroy(&doomed->GetGameObject());
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, Down, 10.0f, hits), 1u) << "pending destruction is not hit";
    EXPECT_EQ(hits[0].collider->GetGameObject().GetName(), "live");
    Step();  // the doomed object is freed and leaves the registry
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Down, 10.0f, hits), 1u);
}

// A caller's buffer is refilled in place: once grown, ray casts allocate nothing and keep no stale hits.
TEST_F(PhysicsTest, TheCallersBufferIsClearedAndReused) {
    Box("a", {0, -1, 0});
    Box("b", {0, -2, 0});
    hits.reserve(8);
    const RaycastHit* storage = hits.data();
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Down, 10.0f, hits), 2u);
    EXPECT_EQ(Physics::RaycastAll({5, 0, 0}, Down, 10.0f, hits), 0u);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(hits.data(), storage);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Down, 10.0f).size(), 2u);
}

// Colliders leave the registry by swapping with the last one; equally near hits still come in creation
// order, over every collider and over a caller's candidates listed in any order.
TEST_F(PhysicsTest, EquallyNearHitsStayInCreationOrderAfterRemovalsAndOverCandidates) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 6; ++i) boxes.push_back(Box("box", {0, -1, 0}));
    Platform::Destroy(&boxes[1]->GetGameObject());
    Platform::Destroy(&boxes[4]->GetGameObject());
    Step();  // freed at the end of the frame
    const std::vector<BoxCollider*> expected = {boxes[0], boxes[2], boxes[3], boxes[5]};
    const auto collidersOf = [](const std::vector<RaycastHit>& found) {
        std::vector<BoxCollider*> colliders;
        for (const RaycastHit& hit : found) colliders.push_back(hit.collider);
        return colliders;
    };
    Physics::RaycastAll({0, 0, 0}, Down, 10.0f, hits);
    EXPECT_EQ(collidersOf(hits), expected);

    BoxCollider* later = Box("later", {0, -1, 0});
    const std::vector<BoxCollider*> candidates = {later, boxes[5], boxes[0], boxes[3]};
    Physics::RaycastAll({0, 0, 0}, Down, 10.0f, candidates, hits);
    EXPECT_EQ(collidersOf(hits), (std::vector<BoxCollider*>{boxes[0], boxes[3], boxes[5], later}));
}

} // namespace
