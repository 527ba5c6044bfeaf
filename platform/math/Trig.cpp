#include "platform/math/Trig.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

// Everything here is plain IEEE arithmetic on doubles and integers, in the order written: no call into
// the C library's maths (std::sqrt is IEEE's correctly rounded square root, the same on every machine).
#include <cmath>

namespace Platform::Math {
namespace {

constexpr double HalfPi = 1.5707963267948966;     // pi / 2, rounded to double
constexpr double Pi = 3.141592653589793;          // pi, rounded to double
constexpr double QuarterPi = 0.7853981633974483;  // pi / 4, rounded to double
constexpr double ThreeQuarterPi = 2.356194490192345;

// The bits of 2/pi after the binary point, most significant first, behind one word of zeros (the
// reduction's window may start up to 26 bits before the point for the smallest arguments it sees).
constexpr std::uint32_t TwoOverPiBits[] = {
    0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
};
constexpr int LeadingZeroBits = 32;

// 32 bits of the table from bit index 'bit' on (0: the first bit of the first word).
std::uint32_t TableWord(int bit) {
    const int word = bit / 32;
    const int shift = bit % 32;
    if (shift == 0) return TwoOverPiBits[word];
    return (TwoOverPiBits[word] << shift) | (TwoOverPiBits[word + 1] >> (32 - shift));
}

// |x| = k * pi/2 + r with |r| <= pi/4 (a little more at the edges, which the kernels allow): r in
// double, k mod 4 as the result. x is finite with |x| > pi/4.
//
// |x| = m * 2^e with m the 24-bit significand, and 2/pi = sum(b_i 2^-i). In x * 2/pi the bits b_i with
// i <= e - 2 add multiples of 4 and are dropped; W, the 128 bits from i = e - 1 on, give
// x * 2/pi = m * W * 2^-126 (mod 4): the product's bits 126 and 127 are k mod 4, the 126 below them
// the fraction. The bits of 2/pi beyond the window add less than 2^-102 to it.
int Reduce(float x, double& r) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
    const int exponent = static_cast<int>(bits >> 23);  // >= 126, as |x| > pi/4
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    const int e = exponent - 150;
    // Bit b_i (i >= 1) sits at table index i - 1 + LeadingZeroBits.
    const int start = (e - 1) - 1 + LeadingZeroBits;
    const std::uint64_t w0 = TableWord(start), w1 = TableWord(start + 32), w2 = TableWord(start + 64),
                        w3 = TableWord(start + 96);
    constexpr std::uint64_t Low32 = 0xffffffffu;
    std::uint64_t t = m * w3;
    const std::uint64_t p3 = t & Low32;
    t = m * w2 + (t >> 32);
    const std::uint64_t p2 = t & Low32;
    t = m * w1 + (t >> 32);
    const std::uint64_t p1 = t & Low32;
    t = m * w0 + (t >> 32);  // the product's bits from 96 up
    int quadrant = static_cast<int>((t >> 30) & 3u);
    auto high = static_cast<std::int64_t>(((t & 0x3fffffffu) << 32) | p1);  // bits 64 to 125
    const std::uint64_t low = (p2 << 32) | p3;
    // A fraction of one half or more belongs to the next quadrant, as a negative fraction.
    constexpr std::int64_t Half = std::int64_t{1} << 61;
    if (high >= Half) {
        quadrant = (quadrant + 1) & 3;
        high -= 2 * Half;
    }
    const double fraction = static_cast<double>(high) * 0x1p-62 + static_cast<double>(low) * 0x1p-126;
    r = fraction * HalfPi;
    return quadrant;
}

// The polynomial c[0] + x * (c[1] + x * (c[2] + ...)), evaluated in that order (every build the same).
template <std::size_t N>
double Horner(const double (&c)[N], double x) {
    double p = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) p = c[i] + x * p;
    return p;
}

// sin(r) and cos(r) for |r| <= pi/4 + a little: their series to r^15 and r^16 (the next terms are below
// 2^-54 of the result).
constexpr double SinSeries[] = {-1.0 / 6.0,        1.0 / 120.0,         -1.0 / 5040.0,           1.0 / 362880.0,
                                -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
constexpr double CosSeries[] = {-1.0 / 2.0,         1.0 / 24.0,          -1.0 / 720.0,
                                1.0 / 40320.0,      -1.0 / 3628800.0,    1.0 / 479001600.0,
                                -1.0 / 87178291200.0, 1.0 / 20922789888000.0};

double SinKernel(double r) {
    const double r2 = r * r;
    return r + r * r2 * Horner(SinSeries, r2);
}

double CosKernel(double r) {
    const double r2 = r * r;
    return 1.0 + r2 * Horner(CosSeries, r2);
}

// atan(i / 8) for i = 0..8, correctly rounded.
constexpr double AtanOfEighths[] = {
    0.0,
    0.12435499454676144,
    0.24497866312686414,
    0.35877067027057225,
    0.4636476090008061,
    0.5585993153435624,
    0.6435011087932844,
    0.7188299996216245,
    0.7853981633974483,
};

// atan(t) for t in [0, 1]: atan(c) + atan((t - c) / (1 + t c)) with c the nearest eighth, the second by
// its series to u^15 (|u| <= 1/16: the next term is below 2^-72).
double AtanUnit(double t) {
    const int i = static_cast<int>(t * 8.0 + 0.5);
    const double c = i / 8.0;
    const double u = (t - c) / (1.0 + t * c);
    const double u2 = u * u;
    const double p =
        -1.0 / 3.0 +
        u2 * (1.0 / 5.0 +
              u2 * (-1.0 / 7.0 + u2 * (1.0 / 9.0 + u2 * (-1.0 / 11.0 + u2 * (1.0 / 13.0 + u2 * (-1.0 / 15.0))))));
    return AtanOfEighths[i] + (u + u * u2 * p);
}

// atan2(y, x) for finite y >= 0, x >= 0, not both 0: in [0, pi/2].
double AtanOfRatio(double y, double x) {
    if (y <= x) return AtanUnit(y / x);
    return HalfPi - AtanUnit(x / y);
}

float WithSignOf(double magnitude, float sign) {
    const auto result = static_cast<float>(magnitude);
    return std::signbit(sign) ? -result : result;
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

void Trig::SinCos(float radians, float& sine, float& cosine) {
    if (!std::isfinite(radians)) {
        sine = cosine = NaN;
        return;
    }
    const double magnitude = std::fabs(static_cast<double>(radians));
    double r = magnitude;
    int quadrant = 0;
    if (magnitude > QuarterPi) quadrant = Reduce(radians, r);
    const double s = SinKernel(r), c = CosKernel(r);
    double sinMagnitude = 0.0, cosValue = 0.0;
    switch (quadrant) {
        case 0: sinMagnitude = s; cosValue = c; break;
        case 1: sinMagnitude = c; cosValue = -s; break;
        case 2: sinMagnitude = -s; cosValue = -c; break;
        default: sinMagnitude = -c; cosValue = s; break;
    }
    // sin is odd, cos even.
    sine = static_cast<float>(std::signbit(radians) ? -sinMagnitude : sinMagnitude);
    cosine = static_cast<float>(cosValue);
}

float Trig::Sin(float radians) {
    float s = 0.0f, c = 0.0f;
    SinCos(radians, s, c);
    return s;
}

float Trig::Cos(float radians) {
    float s = 0.0f, c = 0.0f;
    SinCos(radians, s, c);
    return c;
}

float Trig::Atan(float value) {
    if (std::isnan(value)) return NaN;
    const double t = std::fabs(static_cast<double>(value));
    if (std::isinf(t)) return WithSignOf(HalfPi, value);
    return WithSignOf(t <= 1.0 ? AtanUnit(t) : HalfPi - AtanUnit(1.0 / t), value);
}

float Trig::Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return NaN;
    const double ay = std::fabs(static_cast<double>(y));
    const double ax = std::fabs(static_cast<double>(x));
    const bool left = std::signbit(x);  // -0 counts as left: atan2(+-0, -0) is +-pi
    double angle = 0.0;
    if (ay == 0.0) {
        angle = left ? Pi : 0.0;
    } else if (ax == 0.0) {
        angle = HalfPi;
    } else if (std::isinf(ay)) {
        angle = std::isinf(ax) ? (left ? ThreeQuarterPi : QuarterPi) : HalfPi;
    } else if (std::isinf(ax)) {
        angle = left ? Pi : 0.0;
    } else {
        angle = AtanOfRatio(ay, ax);
        if (left) angle = Pi - angle;
    }
    return WithSignOf(angle, y);
}

float Trig::Asin(float value) {
    const double x = std::fabs(static_cast<double>(value));
    if (!(x <= 1.0)) return NaN;  // NaN too
    // x * x is exact in double (a float's 24 bits squared), so 1 - x * x loses nothing near 1.
    return WithSignOf(AtanOfRatio(x, std::sqrt(1.0 - x * x)), value);
}

float Trig::Acos(float value) {
    const double x = static_cast<double>(value);
    if (!(std::fabs(x) <= 1.0)) return NaN;
    const double angle = AtanOfRatio(std::sqrt(1.0 - x * x), std::fabs(x));
    return static_cast<float>(x < 0.0 ? Pi - angle : angle);
}

} // namespace Platform::Math
