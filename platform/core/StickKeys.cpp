/*
 * Turns axis values into single key presses, with _direction holding the side pressed until the
 * value returns to the middle band.
 */
#include "platform/core/StickKeys.h"

namespace Platform {

Key StickKeys::Update(double value) {
    const int direction = value <= -Pressed ? -1 : value >= Pressed ? 1 : 0;
    if (direction == 0) {
        // From 0.25 up to 0.5 nothing changes: after a press at 0.6, a dip to 0.4 and a return to
        // 0.6 give no second key.
        if (value > -Released && value < Released) _direction = 0;
        return Key::Other;
    }
    const bool pressed = _direction == 0;
    _direction = direction;
    if (!pressed) return Key::Other;
    return direction < 0 ? Key::Left : Key::Right;
}

} // namespace Platform
