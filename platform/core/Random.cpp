/*
 * Draws all numbers from one shared generator through Next, which also counts them. The results
 * after InitState depend on the seed and the order of calls.
 */
#include "platform/core/Random.h"

#include <random>

namespace Platform {
namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}
std::uint64_t s_draws = 0;

std::uint32_t Next() {
    ++s_draws;
    return static_cast<std::uint32_t>(Generator()());
}
} // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
    s_draws = 0;
}

int Random::Range(int a, int b) {
    // An empty range takes no draw, so later results do not shift.
    if (b <= a) return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Scales a 32-bit draw to [0, span) without a division: with span 6, a draw of 2^31 gives
    // offset 3.
    const std::uint64_t offset = (static_cast<std::uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(a + static_cast<std::int64_t>(offset));
}

float Random::Value() {
    // 24 bits fit a float exactly, and dividing by the largest such value lets 1 itself come out.
    constexpr std::uint32_t kMax = (1u << 24) - 1u;
    return static_cast<float>(Next() >> 8) / static_cast<float>(kMax);
}

float Random::Range(float a, float b) {
    const float t = Value();
    // Returns b itself, since a + (b - a) can round to a neighbouring value.
    if (t >= 1.0f) return b;
    return a + (b - a) * t;
}

std::uint64_t Random::DrawCount() { return s_draws; }

} // namespace Platform
