#pragma once
#include <cstdint>

namespace Platform {

// Sees every reading of UtcClock and decides what the game is told: a session recorder keeps the
// readings and passes them on; a session player answers with the recorded ones. One tap at a time
// (UtcClock::SetTap); main thread.
class ClockTap {
public:
    // ticks: the reading of the clock (source plus offset). Returns the reading the caller gets.
    virtual std::int64_t OnRead(std::int64_t ticks) = 0;

protected:
    ~ClockTap() = default;
};

} // namespace Platform
