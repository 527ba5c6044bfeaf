#pragma once
#include <vector>

namespace Platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A curve through keyframes with tangents, evaluated as cubic Hermite segments. Outside the first and
// last key the curve holds the end values. Used for every authored easing.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }
    void AddKey(const Keyframe& key);  // keeps the keys sorted by time

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Fast start, gentle arrival (tangent 2 at the start, 0 at the end), from (0, 0) to (1, 1).
    static AnimationCurve EaseOut();
    // Gentle start, fast arrival, from (0, 0) to (1, 1).
    static AnimationCurve EaseIn();

private:
    std::vector<Keyframe> _keys;
};

} // namespace Platform
