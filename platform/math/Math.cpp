/*
 * Builds rotations from angles, reads them back as angles, and blends numbers, vectors and
 * rotations. Degrees become radians on the way into Trig and are turned back on the way out, so
 * the results don't depend on the C library's sine and cosine. The clamped blends limit t to [0,
 * 1] and then do the unclamped arithmetic. Nothing is stored between calls.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Trig.h"

namespace Platform::Math {

namespace {
// glm::angleAxis, on the portable trigonometry (glm's calls the C library's).
Quaternion TurnAbout(float radians, const Vector3& unitAxis) {
    // A quaternion holds the half angle: a quarter turn gives w = cos(45°) = 0.7071 and the axis
    // times 0.7071. The result has unit length only if the axis does.
    float s = 0.0f, c = 0.0f;
    Trig::SinCos(radians * 0.5f, s, c);
    return {c, unitAxis * s};
}
} // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) { return TurnAbout(degrees * Deg2Rad, glm::normalize(axis)); }

Quaternion Euler(float x, float y, float z) {
    const Quaternion qx = AngleAxis(x, {1, 0, 0});
    const Quaternion qy = AngleAxis(y, {0, 1, 0});
    const Quaternion qz = AngleAxis(z, {0, 0, 1});
    return qy * qx * qz;
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // Adding 360 to a tiny negative remainder such as -1e-9 rounds to exactly 360.0f, which must
    // become 0 to stay inside the half-open range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 ToEuler(const Quaternion& rotationIn) {
    // R = Ry * Rx * Rz. Its matrix entries give: m[2][1] (row 1, col 2) = -sin(x);
    // from that, y from (m02, m22) and z from (m10, m11).
    const Quaternion q = glm::normalize(rotationIn);
    const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    const float r12 = m[2][1];
    // Rounding can push the entry just past 1, where Trig::Asin would return NaN.
    const float sinX = std::clamp(-r12, -1.0f, 1.0f);
    float x = Trig::Asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // The limit is reached about 0.8 degrees short of straight up or down. Beyond it both
    // arguments of each Atan2 below shrink towards zero, leaving mostly rounding error.
    if (std::abs(sinX) < 0.9999f) {
        y = Trig::Atan2(m[2][0], m[2][2]);
        z = Trig::Atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y + z (or y - z) is defined; put it all in y.
        y = Trig::Atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps Acos within its
    // domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * Trig::Acos(d) * Rad2Deg;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Reversed ends work: (10, 0, 2.5) gives -7.5 / -10 = 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The slope is zero at both ends; t = 0.25 becomes 0.0625 * 2.5 = 0.15625.
    t = t * t * (3.0f - 2.0f * t);
    return LerpUnclamped(from, to, t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * Clamp01(t); }

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    // Flipping the sign keeps the rotation but takes the shorter way round.
    if (glm::dot(a, b) < 0.0f) b = -b;
    const Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const float len = glm::length(r);
    return len > 0.0f ? r / len : Quaternion(1, 0, 0, 0);
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    // Near-equal rotations make the sine below approach zero, so the division would lose
    // precision.
    if (cosTheta > 0.9995f) return LerpUnclamped(a, b, t);
    const float theta = Trig::Acos(std::min(cosTheta, 1.0f));
    const float s = Trig::Sin(theta);
    const float wa = Trig::Sin((1.0f - t) * theta) / s;
    const float wb = Trig::Sin(t * theta) / s;
    return glm::normalize(Quaternion(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A vector this short has no usable direction to turn from.
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 da = a / la;
    const Vector3 db = b / lb;
    const float cosTheta = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float theta = Trig::Acos(cosTheta);
    const float length = la + (lb - la) * t;
    if (theta < 1e-5f) return glm::normalize(LerpUnclamped(da, db, t)) * length;
    Vector3 axis = glm::cross(da, db);
    // The cross product's length is sin(theta), and small angles have already returned, so a
    // vanishing axis means theta is near pi.
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        axis = glm::cross(da, std::abs(da.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    }
    const Quaternion turn = TurnAbout(theta * t, glm::normalize(axis));
    return (turn * da) * length;
}
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

} // namespace Platform::Math
