/*
 * Gives the seconds between successive calls, remembering the last reading in _last; with a fixed
 * step the readings are ignored.
 */
#include "platform/loop/FrameClock.h"

namespace Platform {

float FrameClock::Next(double nowSeconds) {
    if (_fixedDelta > 0.0f) return _fixedDelta;
    if (!_started) {
        _started = true;
        _last = nowSeconds;
        return NominalDelta;
    }
    const auto delta = static_cast<float>(nowSeconds - _last);
    _last = nowSeconds;
    return delta;
}

} // namespace Platform
