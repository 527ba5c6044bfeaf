/*
 * Computes the current time in ticks: the source set by SetSource, or else the system clock, plus
 * the offset, and last through the tap, whose answer is what the caller gets.
 */
#include "platform/core/UtcClock.h"

#include <chrono>
#include <cmath>

#include "platform/core/ClockTap.h"

namespace Platform {
namespace {
// Built on first use, so it is ready even for a caller that runs during static initialisation.
std::function<std::int64_t()>& Source() {
    static std::function<std::int64_t()> source;
    return source;
}
double s_offsetSeconds = 0.0;
ClockTap* s_tap = nullptr;

std::int64_t SystemTicks() {
    using namespace std::chrono;
    // system_clock counts from the Unix epoch in UTC.
    const auto sinceEpoch = duration_cast<duration<std::int64_t, std::ratio<1, UtcClock::TicksPerSecond>>>(
        system_clock::now().time_since_epoch());
    return UtcClock::UnixEpochTicks + sinceEpoch.count();
}
} // namespace

std::int64_t UtcClock::NowTicks() {
    const std::int64_t base = Source() ? Source()() : SystemTicks();
    // Rounded to the nearest tick rather than cut off: an offset of 1.5 seconds adds 15,000,000
    // ticks.
    const std::int64_t ticks =
        base + static_cast<std::int64_t>(std::llround(s_offsetSeconds * static_cast<double>(TicksPerSecond)));
    return s_tap != nullptr ? s_tap->OnRead(ticks) : ticks;
}

void UtcClock::SetTap(ClockTap* tap) { s_tap = tap; }
ClockTap* UtcClock::Tap() { return s_tap; }

void UtcClock::SetOffsetSeconds(double seconds) { s_offsetSeconds = seconds; }
double UtcClock::OffsetSeconds() { return s_offsetSeconds; }
void UtcClock::SetSource(std::function<std::int64_t()> source) { Source() = std::move(source); }

void UtcClock::Reset() {
    Source() = {};
    s_offsetSeconds = 0.0;
}

} // namespace Platform
