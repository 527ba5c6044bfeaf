/*
 * Drives particle systems through their life: emission by rate, burst or request, then motion,
 * ageing and expiry. Time advances in two ways: Step runs frames of 1/60 s for the whole test
 * world, while Simulate moves one system on by a given number of seconds. Playing and being alive
 * are separate states, since a stopped system stays alive until its last particle expires. Most
 * tests count particles, so lifetimes are chosen against the time that passes to keep expiry out
 * of the count or to make it the thing tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace {
using Platform::ParticleSystem;
using Platform::Vector3;

class ParticleSystemTest : public Testing::TestWorld {
protected:
    // A system that only emits what a test asks for, with particles that outlive the test by default.
    ParticleSystem* MakeSystem(std::size_t capacity = 64) {
        ParticleSystem* system = Make("Effect")->AddComponent<ParticleSystem>(capacity);
        // With no steady emission, a count comes from the bursts or Emit calls of the test alone.
        system->EmissionRate = 0.0f;
        system->StartLifetime = {10.0f, 10.0f};
        return system;
    }
};

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
    ParticleSystem* system = MakeSystem();
    system->Duration = 1.0f;
    system->Bursts = {{0.0f, 5}, {0.46f, 3}};
    system->Play();
    Step(1);
    EXPECT_EQ(system->ParticleCount(), 5u);  // the burst at 0 fires on the first frame
    Step(26);                                 // frame 27 ends at t = 0.45
    EXPECT_EQ(system->ParticleCount(), 5u);
    // Frame 28 ends at about 0.467 s and so passes the burst at 0.46: 5 + 3 = 8.
    Step(1);
    EXPECT_EQ(system->ParticleCount(), 8u);
    Step(33);  // frame 61: the second cycle has begun, its burst at 0 has fired, the one at 0.46 not yet
    EXPECT_EQ(system->ParticleCount(), 13u);
}

TEST_F(ParticleSystemTest, NonLoopingSystemEmitsOneCycleThenStops) {
    ParticleSystem* system = MakeSystem();
    system->Looping = false;
    system->Duration = 0.5f;
    system->Bursts = {{0.0f, 4}};
    system->Play();
    // One second is two durations; a looping system would have fired its burst again and hold more
    // than 4.
    Step(60);
    EXPECT_EQ(system->ParticleCount(), 4u);
    EXPECT_FALSE(system->IsPlaying());
    // The 4 particles live for 10 s, so the system is still alive although it no longer plays.
    EXPECT_TRUE(system->IsAlive());
}

TEST_F(ParticleSystemTest, EmissionRateCarriesFractionsAcrossFrames) {
    ParticleSystem* system = MakeSystem();
    // Without the carried fraction, each frame would round 0.75 down to nothing. Over 60 frames it
    // adds up to 45.
    system->EmissionRate = 45.0f;  // 0.75 particles per frame
    system->Play();
    Step(60);
    EXPECT_EQ(system->ParticleCount(), 45u);
}

TEST_F(ParticleSystemTest, ParticlesExpireAtTheEndOfTheirLifetime) {
    ParticleSystem* system = MakeSystem();
    system->StartLifetime = {0.5f, 0.5f};
    // Emit works without Play, and Simulate ages the particles without running any frame.
    system->Emit(6);
    system->Simulate(0.49f);
    EXPECT_EQ(system->ParticleCount(), 6u);
    // Brings the age to 0.51 s, just past the lifetime of 0.5 s.
    system->Simulate(0.02f);
    EXPECT_EQ(system->ParticleCount(), 0u);
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinish) {
    ParticleSystem* system = MakeSystem();
    system->StartLifetime = {1.0f, 1.0f};
    system->EmissionRate = 60.0f;
    system->Play();
    // Half a second at one particle per frame gives 30, and none has reached its lifetime of 1 s
    // yet.
    Step(30);
    const std::size_t live = system->ParticleCount();
    ASSERT_EQ(live, 30u);

    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    Step(1);
    EXPECT_EQ(system->ParticleCount(), live);  // none new, none cut short
    EXPECT_TRUE(system->IsAlive());
    // The newest particle was born at most one frame before Stop, so 61 frames after it even that
    // one has expired.
    Step(60);
    EXPECT_EQ(system->ParticleCount(), 0u);
    EXPECT_FALSE(system->IsAlive());

    system->Play();  // and it can play again
    Step(1);
    EXPECT_EQ(system->ParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, StoreNeverGrowsWhenFull) {
    ParticleSystem* system = MakeSystem(16);
    const ParticleSystem::Particle* store = system->Particles();
    system->StartLifetime = {0.2f, 0.4f};
    system->EmissionRate = 600.0f;
    // Both the burst and the rate ask for more than the 16 places: 100 at once, then 10 per frame.
    // Short lifetimes keep freeing places, so the store is refilled many times over the 10 s.
    system->Bursts = {{0.0f, 100}};
    system->Play();
    std::size_t most = 0;
    for (int frame = 0; frame < 600; ++frame) {
        Step(1);
        most = std::max(most, system->ParticleCount());
    }
    EXPECT_EQ(most, 16u);
    EXPECT_EQ(system->Capacity(), 16u);
    // The same address after all frames shows that the store was not reallocated.
    EXPECT_EQ(system->Particles(), store);
}

TEST_F(ParticleSystemTest, SystemsOnChildrenPlayAndStopWithTheirParent) {
    ParticleSystem* parent = MakeSystem();
    // Play and Stop must pass through this object to reach the system below it.
    Platform::GameObject* holder = Make("Holder", &parent->GetGameObject());  // no system of its own
    ParticleSystem* grandchild = Make("Flash", holder)->AddComponent<ParticleSystem>(8);
    Platform::GameObject* hidden = Make("Hidden", &parent->GetGameObject());
    ParticleSystem* hiddenSystem = hidden->AddComponent<ParticleSystem>(8);
    // Hidden before Play, so the parent's call must leave its system stopped.
    hidden->SetActive(false);
    ParticleSystem* bystander = MakeSystem();
    parent->Play();
    EXPECT_TRUE(grandchild->IsPlaying());
    EXPECT_FALSE(hiddenSystem->IsPlaying());
    EXPECT_FALSE(bystander->IsPlaying());
    parent->Stop();
    EXPECT_FALSE(grandchild->IsPlaying());
}

TEST_F(ParticleSystemTest, BecomingInactiveStopsAndClears) {
    ParticleSystem* system = MakeSystem();
    system->EmissionRate = 60.0f;
    system->Play();
    Step(10);
    ASSERT_GT(system->ParticleCount(), 0u);
    system->GetGameObject().SetActive(false);
    EXPECT_FALSE(system->IsAlive());
    system->GetGameObject().SetActive(true);
    // The rate is still 60, so a system that had resumed by itself would hold particles by now.
    Step(10);
    EXPECT_EQ(system->ParticleCount(), 0u);  // PlayOnAwake is off: it waits for Play

    system->PlayOnAwake = true;
    // The flag takes effect when the object becomes active, so the object has to be switched off
    // and on again.
    system->GetGameObject().SetActive(false);
    system->GetGameObject().SetActive(true);
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesLeaveInTheConeAroundTheObjectsUpAxis) {
    ParticleSystem* system = MakeSystem(256);
    system->GetTransform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    system->GetTransform().SetEulerAngles(Vector3(0.0f, 0.0f, 90.0f));  // up turns to -x
    const Vector3 axis = system->GetTransform().Up();
    system->StartSpeed = {2.0f, 2.0f};

    struct Case {
        float spread;
    };
    for (const Case c : {Case{0.0f}, Case{30.0f}, Case{180.0f}}) {
        SCOPED_TRACE(c.spread);
        // Removes the particles of the previous case, so the widest angle belongs to this spread
        // alone. The 200 emitted next fit in the capacity of 256.
        system->Clear();
        system->SpreadAngle = c.spread;
        system->Emit(200);
        float widest = 0.0f;
        for (std::size_t i = 0; i < system->ParticleCount(); ++i) {
            const ParticleSystem::Particle& p = system->Particles()[i];
            EXPECT_NEAR(glm::length(p.Velocity), 2.0f, 1e-4f);
            // Exact equality holds because nothing is simulated after Emit: the particles still
            // sit at the object's position.
            EXPECT_EQ(p.Position, Vector3(1.0f, 2.0f, 3.0f));
            // Rounding can push the dot product slightly outside [-1, 1], where acos returns NaN.
            const float cosine = glm::clamp(glm::dot(glm::normalize(p.Velocity), axis), -1.0f, 1.0f);
            widest = std::max(widest, std::acos(cosine) * Platform::Math::Rad2Deg);
        }
        // The spread is measured from the axis to the edge, so 180 covers the whole sphere. The
        // margin absorbs rounding in acos, which is steep near a cosine of 1.
        EXPECT_LE(widest, c.spread + 0.1f);
        // The cone is filled, not just its axis.
        EXPECT_GE(widest, c.spread * 0.8f);
    }
}

TEST_F(ParticleSystemTest, GravitySizeAndColourFollowTheParticlesLife) {
    ParticleSystem* system = MakeSystem();
    system->SpreadAngle = 0.0f;
    system->StartSpeed = {0.0f, 0.0f};
    system->StartSize = {0.4f, 0.4f};
    system->StartLifetime = {2.0f, 2.0f};
    system->EndSizeScale = 0.0f;
    system->StartColor = Platform::Color(1.0f, 0.0f, 0.0f, 1.0f);
    system->EndColor = Platform::Color(0.0f, 0.0f, 1.0f, 0.0f);
    system->Gravity = Vector3(0.0f, -10.0f, 0.0f);
    system->Emit(1);
    // 100 steps of 0.01 s make 1 s, half of the 2 s lifetime, so size and colour must be halfway
    // to their end values: 0.4 * 0.5 = 0.2 for the size.
    for (int i = 0; i < 100; ++i) system->Simulate(0.01f);

    const ParticleSystem::Particle& p = system->Particles()[0];
    EXPECT_NEAR(p.Velocity.y, -10.0f, 1e-3f);
    // Moving in steps differs from the exact -5 by about g * t * step / 2 = 0.05, which the
    // tolerance of 0.1 allows.
    EXPECT_NEAR(p.Position.y, -5.0f, 0.1f);  // about g t^2 / 2 (stepped)
    EXPECT_NEAR(system->SizeOf(p), 0.2f, 1e-4f);
    const Platform::Color color = system->ColorOf(p);
    EXPECT_NEAR(color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(color.a, 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto firstVelocities = [this](std::uint32_t seed) {
        // The generator is shared state, so it is seeded anew in each call, before anything can
        // draw from it. The order in which the two calls of a comparison run then makes no
        // difference.
        Platform::Random::InitState(seed);
        ParticleSystem* system = MakeSystem();
        // A spread and a speed range make both direction and length depend on random numbers.
        system->SpreadAngle = 60.0f;
        system->StartSpeed = {1.0f, 3.0f};
        system->Emit(3);
        std::vector<Vector3> velocities;
        for (std::size_t i = 0; i < system->ParticleCount(); ++i) velocities.push_back(system->Particles()[i].Velocity);
        return velocities;
    };
    EXPECT_EQ(firstVelocities(7), firstVelocities(7));
    EXPECT_NE(firstVelocities(7), firstVelocities(8));
}

} // namespace
