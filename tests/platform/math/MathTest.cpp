/*
 * Checks the math helpers against values worked out by hand. Rotations are tested by turning a
 * known vector or by measuring the angle between two rotations, so no test depends on how a
 * quaternion is stored. Interpolation is tried with t past its end to separate the clamped
 * functions from the unclamped ones, and curves are sampled on, between and outside their keys.
 */
#include <gtest/gtest.h>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"

namespace {
using Platform::Vector3;
namespace M = Platform::Math;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(EulerConvention, AppliesZThenXThenYAndReadsBackInRange) {
    // z first: a point on +x turned 90 about z goes to +y; then 90 about x takes +y to +z;
    // then 90 about y takes +z to +x.
    ExpectNear(M::Euler(90, 90, 90) * Vector3(1, 0, 0), Vector3(1, 0, 0));
    ExpectNear(M::Euler(0, 0, 90) * Vector3(1, 0, 0), Vector3(0, 1, 0));
    ExpectNear(M::Euler(90, 0, 90) * Vector3(1, 0, 0), Vector3(0, 0, 1));

    // Includes angles just below 360 and turns about several axes at once, where reading back is
    // most likely to leave the range or pick other angles.
    const Vector3 cases[] = {{10, 20, 30}, {350, 0, 0}, {0, 359.5f, 0}, {45, 200, 300}, {0, 0, 354.9f}, {80, 10, 5}};
    for (const Vector3& e : cases) {
        const Vector3 back = M::ToEuler(M::Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations, not the three numbers, because different Euler angles can describe
        // the same rotation.
        EXPECT_LT(M::Angle(M::Euler(back), M::Euler(e)), 0.01f) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_NEAR(M::ToEuler(M::Euler(0, 0, -5)).z, 355.0f, 1e-3f);
}

TEST(Interpolation, ClampedAndUnclampedAndVectorSlerp) {
    const auto a = M::Euler(0, 0, 0);
    const auto b = M::Euler(0, 90, 0);
    EXPECT_NEAR(M::Angle(M::Slerp(a, b, 2.0f), b), 0.0f, 0.01f);
    // With t = 2 the turn continues past b: 2 * 90 = 180 degrees about y.
    EXPECT_NEAR(M::Angle(M::SlerpUnclamped(a, b, 2.0f), M::Euler(0, 180, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(M::Angle(M::Lerp(a, b, 0.5f), M::Euler(0, 45, 0)), 0.0f, 0.05f);
    // Direction turns on the sphere, length goes linearly from 1 to 3.
    const Vector3 mid = M::Slerp(Vector3(1, 0, 0), Vector3(0, 0, 3), 0.5f);
    EXPECT_NEAR(glm::length(mid), 2.0f, 1e-4f);
    ExpectNear(glm::normalize(mid), glm::normalize(Vector3(1, 0, 1)));
    EXPECT_FLOAT_EQ(M::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(M::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
}

TEST(AnimationCurve, HermiteThroughKeysAndHoldsOutside) {
    const auto linear = Platform::AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.0f), 2.0f);
    const auto ease = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(ease.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(5.0f), 1.0f);
    const Platform::AnimationCurve threeKeys({{0, 0, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}});
    EXPECT_FLOAT_EQ(threeKeys.Evaluate(1.0f), 2.0f);
    // With flat tangents the first segment climbs from 0 to 2 without a dip: about 1.94 at 0.9
    // against 1 at 0.5.
    EXPECT_GT(threeKeys.Evaluate(0.9f), threeKeys.Evaluate(0.5f));
    EXPECT_GT(Platform::AnimationCurve::EaseOut().Evaluate(0.25f), 0.25f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(Platform::AnimationCurve().Evaluate(0.3f), 0.0f);
}

} // namespace
