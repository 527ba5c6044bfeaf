#pragma once
#include <cmath>

#include "platform/math/Math.h"
#include "platform/math/Trig.h"

namespace Platform {

// A 2D affine map (x, y) -> (A x + C y + Tx, B x + D y + Ty): how a UI element's own rectangle lands on
// the screen. Composition reads right to left: (p * q).Map(v) == p.Map(q.Map(v)).
struct Affine2D {
    float A = 1.0f;
    float B = 0.0f;
    float C = 0.0f;
    float D = 1.0f;
    float Tx = 0.0f;
    float Ty = 0.0f;

    static Affine2D Translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }
    static Affine2D Scaling(float x, float y) { return {x, 0.0f, 0.0f, y, 0.0f, 0.0f}; }
    // Turns by the given radians (positive turns +x towards +y). On the portable trigonometry: where a
    // tap lands on a turned element decides what the game does.
    static Affine2D Rotation(float radians) {
        float s = 0.0f, c = 0.0f;
        Math::Trig::SinCos(radians, s, c);
        return {c, s, -s, c, 0.0f, 0.0f};
    }

    Vector2 Map(Vector2 p) const { return {A * p.x + C * p.y + Tx, B * p.x + D * p.y + Ty}; }

    Affine2D operator*(const Affine2D& q) const {
        return {A * q.A + C * q.B, B * q.A + D * q.B, A * q.C + C * q.D, B * q.C + D * q.D,
                A * q.Tx + C * q.Ty + Tx, B * q.Tx + D * q.Ty + Ty};
    }

    float Determinant() const { return A * D - B * C; }

    // The inverse map; a map that collapses the plane (a zero scale) has none and returns false.
    bool Inverse(Affine2D& out) const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        const float inv = 1.0f / det;
        out.A = D * inv;
        out.B = -B * inv;
        out.C = -C * inv;
        out.D = A * inv;
        out.Tx = -(out.A * Tx + out.C * Ty);
        out.Ty = -(out.B * Tx + out.D * Ty);
        return true;
    }
};

} // namespace Platform
