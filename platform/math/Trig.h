#pragma once

namespace Platform::Math {

// The trigonometry of everything a recording's state covers, computed to the same bits on every build
// (GCC or clang, any optimisation, x86-64, ARM or WebAssembly): the C library's sinf, cosf, asinf and
// atan2f differ between libraries in the last bit for a few per cent of inputs, which a replay on
// another build turns into another run.
//
// Only IEEE-754 operations that every conforming machine rounds alike are used (+, -, *, / and sqrt in
// double, conversions between float, double and 64-bit integers), evaluated in a fixed order (the build
// turns floating-point contraction off). Sin and Cos reduce their argument exactly, with 2/pi to 384
// bits (Payne-Hanek), so any finite float works; the kernels are series in double on [-pi/4, pi/4].
//
// Error: every result is within 1 ulp of the exact value (the double kernels' own error is below 2^-50
// of the result, so a result is the correctly rounded float but for inputs whose exact value lies
// within that much of a rounding boundary; over every float, Sin, Cos, Asin, Acos and Atan give the float
// nearest to glibc's double-precision result). Special values follow C's Annex F: a NaN gives a NaN,
// Sin/Cos of an infinity is a NaN, Asin/Acos outside [-1, 1] is a NaN, signed zeros keep their sign
// (Sin, Asin, Atan, Atan2), and Atan2 of zeros and infinities gives the quadrant's angle.
class Trig {
public:
    static float Sin(float radians);
    static float Cos(float radians);
    // Both from one argument reduction; the same bits as Sin and Cos.
    static void SinCos(float radians, float& sine, float& cosine);
    static float Asin(float value);
    static float Acos(float value);
    static float Atan(float value);
    static float Atan2(float y, float x);
};

} // namespace Platform::Math
