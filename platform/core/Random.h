#pragma once
#include <cstdint>

namespace Platform {

// The one random generator of the engine (mt19937, explicit formulas so a seed reproduces a run exactly).
class Random {
public:
    static void InitState(std::uint32_t seed);
    // Uniform integer in [a, b); yields a when b <= a.
    static int Range(int a, int b);
    // Uniform real in [a, b], both bounds included.
    static float Range(float a, float b);
    // Uniform real in [0, 1].
    static float Value();
    // Number of values drawn since the last InitState (for checks that a feature draws nothing).
    static std::uint64_t DrawCount();
};

} // namespace Platform
