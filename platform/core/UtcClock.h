#pragma once
#include <cstdint>
#include <functional>

namespace Platform {

class ClockTap;

// The one wall clock the game reads, in UTC, as file time: 100-nanosecond ticks since 1601-01-01 00:00
// UTC (the form the player record stores). It is the system clock shifted by an offset (--clock-offset),
// or a source set by tests. Main thread only.
class UtcClock {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerHour = TicksPerSecond * 3600;
    // File time of 1970-01-01 00:00 UTC.
    static constexpr std::int64_t UnixEpochTicks = 116'444'736'000'000'000LL;

    // Now, from the source plus the offset.
    static std::int64_t NowTicks();

    // Shifts every later reading; the offset is kept until set again.
    static void SetOffsetSeconds(double seconds);
    static double OffsetSeconds();

    // Replaces the system clock (tests); an empty function restores it.
    static void SetSource(std::function<std::int64_t()> source);
    // The system clock, the offset 0 (a tap stays: it belongs to whoever set it).
    static void Reset();
    // Every later reading goes through tap (null: none). Not owned.
    static void SetTap(ClockTap* tap);
    static ClockTap* Tap();

    static std::int64_t FromUnixSeconds(std::int64_t seconds) { return UnixEpochTicks + seconds * TicksPerSecond; }
};

} // namespace Platform
