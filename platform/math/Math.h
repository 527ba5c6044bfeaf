#pragma once
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// The engine's conventions: y up; Euler angles in degrees applied z first, then x, then y
// (q = qy * qx * qz); Euler angles read back each in [0, 360). Their trigonometry is Trig's, so every build
// computes the same rotations to the bit.
namespace Math {

constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;

Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Vector3 ToEuler(const Quaternion& rotation);  // each component in [0, 360)
float Angle(const Quaternion& a, const Quaternion& b);  // degrees between two rotations
float Repeat360(float degrees);  // into [0, 360)

float Clamp01(float value);
float Lerp(float a, float b, float t);           // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);  // clamped to [0, 1]
float SmoothStep(float from, float to, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector4 Lerp(const Vector4& a, const Vector4& b, float t);

// Quaternion interpolation: Lerp is normalised linear, Slerp spherical; the Unclamped forms accept any t.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

// Vector slerp: the direction turns spherically, the length is interpolated linearly.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);

} // namespace Math
} // namespace Platform
