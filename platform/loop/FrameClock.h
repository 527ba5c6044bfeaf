#pragma once

namespace Platform {

// The frame time every window backend reports (Backend::NextFrameDelta): the fixed step when the window
// runs fixed frames, else the seconds since the previous frame, and one nominal frame (1/60 s) at the first,
// which has no previous one.
class FrameClock {
public:
    static constexpr float NominalDelta = 1.0f / 60.0f;

    // fixedDelta > 0: every frame lasts that long.
    explicit FrameClock(float fixedDelta = 0.0f) : _fixedDelta(fixedDelta) {}

    // nowSeconds: the platform's monotonic clock, in seconds from any origin.
    float Next(double nowSeconds);

private:
    float _fixedDelta;
    bool _started = false;
    double _last = 0.0;
};

} // namespace Platform
