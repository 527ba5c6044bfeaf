#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>

#include "platform/math/Trig.h"

namespace {
using Platform::Math::Trig;

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
const auto PiF = static_cast<float>(std::numbers::pi);

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Floats in order on one integer line (-0 and +0 one apart), so ulps are a difference.
std::int64_t Ordinal(float value) {
    const auto bits = std::bit_cast<std::int32_t>(value);
    return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7fffffff) - 1 : bits;
}

// Ulps between a result and the double-precision reference rounded to float (both NaN: none).
std::int64_t UlpsFrom(float result, double reference) {
    const auto rounded = static_cast<float>(reference);
    if (std::isnan(result) || std::isnan(rounded)) return std::isnan(result) == std::isnan(rounded) ? 0 : 1 << 30;
    return std::llabs(Ordinal(result) - Ordinal(rounded));
}

struct Function {
    const char* Name;
    std::function<float(float)> Portable;
    std::function<double(double)> Reference;
};

const Function Functions[] = {
    {"Sin", Trig::Sin, [](double x) { return std::sin(x); }},
    {"Cos", Trig::Cos, [](double x) { return std::cos(x); }},
    {"Asin", Trig::Asin, [](double x) { return std::asin(x); }},
    {"Acos", Trig::Acos, [](double x) { return std::acos(x); }},
    {"Atan", Trig::Atan, [](double x) { return std::atan(x); }},
    {"Atan2(x, 0.75)", [](float x) { return Trig::Atan2(x, 0.75f); }, [](double x) { return std::atan2(x, 0.75); }},
    {"Atan2(-1.5, x)", [](float x) { return Trig::Atan2(-1.5f, x); }, [](double x) { return std::atan2(-1.5, x); }},
};

// The stated bound: within 1 ulp of the exact value (the reference is C's double function, far more
// precise than a float's ulp), over every exponent of the floats and densely where the game's angles lie.
TEST(TrigTest, EveryResultIsWithinOneUlpOfTheExactValue) {
    for (const Function& f : Functions) {
        std::int64_t worst = 0;
        float worstInput = 0.0f;
        const auto check = [&](float x) {
            const std::int64_t ulps = UlpsFrom(f.Portable(x), f.Reference(static_cast<double>(x)));
            if (ulps > worst) {
                worst = ulps;
                worstInput = x;
            }
        };
        // Every 4099th float: all exponents, both signs, subnormals, the infinities.
        for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 4099) {
            const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            if (!std::isnan(x)) check(x);
        }
        // Evenly through [-8 pi, 8 pi], and every float near +-1 (where asin and acos bend).
        for (int i = -200000; i <= 200000; ++i) check(static_cast<float>(8.0 * std::numbers::pi * i / 200000.0));
        for (float x = 0.99f; x <= 1.0f; x = std::nextafter(x, 2.0f)) {
            check(x);
            check(-x);
        }
        EXPECT_LE(worst, 1) << f.Name << " is " << worst << " ulps off at " << std::hexfloat << worstInput;
    }
}

// The floats nearest to multiples of pi/2, where the reduced argument loses the most leading bits, and
// arguments up to the largest float.
TEST(TrigTest, SinAndCosStayAccurateNearMultiplesOfHalfPiAndForHugeArguments) {
    for (int k = 1; k <= 200000; k += 7) {
        const auto nearest = static_cast<float>(k * (std::numbers::pi / 2.0));
        for (const float x : {std::nextafter(nearest, 0.0f), nearest, std::nextafter(nearest, Inf)}) {
            ASSERT_LE(UlpsFrom(Trig::Sin(x), std::sin(static_cast<double>(x))), 1) << std::hexfloat << x;
            ASSERT_LE(UlpsFrom(Trig::Cos(x), std::cos(static_cast<double>(x))), 1) << std::hexfloat << x;
        }
    }
    for (const float x : {16777216.0f, 1e10f, 1e22f, 3.0e38f, std::numeric_limits<float>::max(), -1e30f}) {
        EXPECT_LE(UlpsFrom(Trig::Sin(x), std::sin(static_cast<double>(x))), 1) << x;
        EXPECT_LE(UlpsFrom(Trig::Cos(x), std::cos(static_cast<double>(x))), 1) << x;
    }
}

// C's Annex F values, bit for bit (the signs of zeros included).
TEST(TrigTest, SpecialValuesAreThoseOfTheCStandard) {
    const float halfPi = static_cast<float>(std::numbers::pi / 2.0);
    const float quarterPi = static_cast<float>(std::numbers::pi / 4.0);
    const float threeQuarterPi = static_cast<float>(3.0 * std::numbers::pi / 4.0);
    struct Case {
        const char* What;
        float Result;
        float Expected;
    };
    const Case cases[] = {
        {"Sin(+0)", Trig::Sin(0.0f), 0.0f},
        {"Sin(-0)", Trig::Sin(-0.0f), -0.0f},
        {"Cos(+0)", Trig::Cos(0.0f), 1.0f},
        {"Cos(-0)", Trig::Cos(-0.0f), 1.0f},
        {"Sin(smallest subnormal)", Trig::Sin(1e-45f), 1e-45f},
        {"Sin(inf)", Trig::Sin(Inf), NaN},
        {"Cos(-inf)", Trig::Cos(-Inf), NaN},
        {"Sin(NaN)", Trig::Sin(NaN), NaN},
        {"Asin(+0)", Trig::Asin(0.0f), 0.0f},
        {"Asin(-0)", Trig::Asin(-0.0f), -0.0f},
        {"Asin(1)", Trig::Asin(1.0f), halfPi},
        {"Asin(-1)", Trig::Asin(-1.0f), -halfPi},
        {"Asin(1 + ulp)", Trig::Asin(std::nextafter(1.0f, 2.0f)), NaN},
        {"Asin(-inf)", Trig::Asin(-Inf), NaN},
        {"Acos(1)", Trig::Acos(1.0f), 0.0f},
        {"Acos(-1)", Trig::Acos(-1.0f), PiF},
        {"Acos(-0)", Trig::Acos(-0.0f), halfPi},
        {"Acos(-1 - ulp)", Trig::Acos(std::nextafter(-1.0f, -2.0f)), NaN},
        {"Acos(NaN)", Trig::Acos(NaN), NaN},
        {"Atan(-0)", Trig::Atan(-0.0f), -0.0f},
        {"Atan(inf)", Trig::Atan(Inf), halfPi},
        {"Atan(-inf)", Trig::Atan(-Inf), -halfPi},
        {"Atan(NaN)", Trig::Atan(NaN), NaN},
        // atan2's quadrants and its zeros.
        {"Atan2(1, 1)", Trig::Atan2(1.0f, 1.0f), quarterPi},
        {"Atan2(1, -1)", Trig::Atan2(1.0f, -1.0f), threeQuarterPi},
        {"Atan2(-1, -1)", Trig::Atan2(-1.0f, -1.0f), -threeQuarterPi},
        {"Atan2(-1, 1)", Trig::Atan2(-1.0f, 1.0f), -quarterPi},
        {"Atan2(+0, +0)", Trig::Atan2(0.0f, 0.0f), 0.0f},
        {"Atan2(-0, +0)", Trig::Atan2(-0.0f, 0.0f), -0.0f},
        {"Atan2(+0, -0)", Trig::Atan2(0.0f, -0.0f), PiF},
        {"Atan2(-0, -0)", Trig::Atan2(-0.0f, -0.0f), -PiF},
        {"Atan2(+0, -3)", Trig::Atan2(0.0f, -3.0f), PiF},
        {"Atan2(-0, 3)", Trig::Atan2(-0.0f, 3.0f), -0.0f},
        {"Atan2(2, +0)", Trig::Atan2(2.0f, 0.0f), halfPi},
        {"Atan2(-2, -0)", Trig::Atan2(-2.0f, -0.0f), -halfPi},
        {"Atan2(inf, inf)", Trig::Atan2(Inf, Inf), quarterPi},
        {"Atan2(inf, -inf)", Trig::Atan2(Inf, -Inf), threeQuarterPi},
        {"Atan2(-inf, 5)", Trig::Atan2(-Inf, 5.0f), -halfPi},
        {"Atan2(5, -inf)", Trig::Atan2(5.0f, -Inf), PiF},
        {"Atan2(-5, inf)", Trig::Atan2(-5.0f, Inf), -0.0f},
        {"Atan2(NaN, 1)", Trig::Atan2(NaN, 1.0f), NaN},
        {"Atan2(1, NaN)", Trig::Atan2(1.0f, NaN), NaN},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.Expected)) {
            EXPECT_TRUE(std::isnan(c.Result)) << c.What << " = " << c.Result;
        } else {
            EXPECT_EQ(Bits(c.Result), Bits(c.Expected)) << c.What << " = " << c.Result << ", not " << c.Expected;
        }
    }
}

// The exact bits every build must compute: a build whose arithmetic differs (another rounding, a fused
// multiply-add, a call into a C library) fails here before a replay does.
TEST(TrigTest, EveryBuildComputesTheseBits) {
    struct Golden {
        const char* What;
        float Result;
        std::uint32_t Expected;
    };
    const Golden golden[] = {
        {"Sin(1)", Trig::Sin(1.0f), 0x3f576aa4u},
        {"Sin(float pi/2)", Trig::Sin(1.57079637f), 0x3f800000u},
        {"Cos(float pi/2)", Trig::Cos(1.57079637f), 0xb33bbd2eu},
        {"Sin(float pi)", Trig::Sin(3.14159274f), 0xb3bbbd2eu},
        {"Cos(-2.5)", Trig::Cos(-2.5f), 0xbf4d17bfu},
        {"Sin(1e6)", Trig::Sin(1e6f), 0xbeb33259u},
        {"Cos(3e38)", Trig::Cos(3e38f), 0xbef7f57cu},
        {"Sin(0.2617994)", Trig::Sin(0.2617994f), 0x3e8483eeu},
        {"Asin(0.5)", Trig::Asin(0.5f), 0x3f060a92u},
        {"Asin(-0.9999)", Trig::Asin(-0.9999f), 0xbfc74067u},
        {"Acos(0.1)", Trig::Acos(0.1f), 0x3fbc3d91u},
        {"Acos(-0.75)", Trig::Acos(-0.75f), 0x401ace93u},
        {"Atan(3)", Trig::Atan(3.0f), 0x3f9fe0bbu},
        {"Atan(-0.4142)", Trig::Atan(-0.4142f), 0xbec90e56u},
        {"Atan2(1, -2)", Trig::Atan2(1.0f, -2.0f), 0x402b6374u},
        {"Atan2(-0.3, -0.7)", Trig::Atan2(-0.3f, -0.7f), 0xc02f261bu},
        {"Atan2(5e-30, 7)", Trig::Atan2(5e-30f, 7.0f), 0x0d67cc89u},
    };
    for (const Golden& g : golden) {
        EXPECT_EQ(Bits(g.Result), g.Expected) << g.What << " = " << std::hexfloat << g.Result;
    }
}

} // namespace
