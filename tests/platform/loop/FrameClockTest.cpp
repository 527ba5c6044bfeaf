/*
 * Checks that a frame lasts the difference between two clock readings, such as 1003.0 - 1000.25 =
 * 2.75, and that a clock built with a fixed step returns that step instead.
 */
#include <gtest/gtest.h>

#include "platform/loop/FrameClock.h"

namespace {

TEST(FrameClock, TheFirstFrameIsNominalAndTheNextOnesLastTheTimeThatPassed) {
    Platform::FrameClock clock;
    EXPECT_FLOAT_EQ(clock.Next(1000.0), Platform::FrameClock::NominalDelta);
    EXPECT_FLOAT_EQ(clock.Next(1000.25), 0.25f);
    EXPECT_FLOAT_EQ(clock.Next(1000.25), 0.0f);
    EXPECT_FLOAT_EQ(clock.Next(1003.0), 2.75f);
}

TEST(FrameClock, AFixedStepIgnoresTheClock) {
    Platform::FrameClock clock(0.02f);
    EXPECT_FLOAT_EQ(clock.Next(5.0), 0.02f);
    EXPECT_FLOAT_EQ(clock.Next(90.0), 0.02f);
}

} // namespace
