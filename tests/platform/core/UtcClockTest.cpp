#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/UtcClock.h"

namespace {
using Platform::UtcClock;

TEST(UtcClock, FileTimeOfTheSystemClockShiftedByTheOffset) {
    UtcClock::Reset();
    // The system clock in file time: 1601 to 1970 is 11644473600 seconds.
    EXPECT_EQ(UtcClock::FromUnixSeconds(0), 116444736000000000LL);
    const auto unixNow = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(UtcClock::NowTicks() - UtcClock::FromUnixSeconds(unixNow)), 0.0,
                2.0 * UtcClock::TicksPerSecond);

    // A source set by a test, and the offset on top of it, kept until set again.
    UtcClock::SetSource([] { return UtcClock::FromUnixSeconds(1'000'000'000); });
    UtcClock::SetOffsetSeconds(-90'000);
    EXPECT_EQ(UtcClock::NowTicks(), UtcClock::FromUnixSeconds(1'000'000'000 - 90'000));
    EXPECT_EQ(UtcClock::NowTicks(), UtcClock::FromUnixSeconds(1'000'000'000 - 90'000));
    UtcClock::Reset();
    EXPECT_EQ(UtcClock::OffsetSeconds(), 0.0);
}

} // namespace
