#pragma once
#include "platform/core/Input.h"

namespace Platform {

// A gamepad stick's horizontal axis as the arrow keys, as every backend reads it: the stick counts as
// pressed to a side past half its travel and as released only once back within a quarter of it, so a stick
// held near the threshold does not flicker; each press is one key down (a held stick does not repeat, nor
// does one swung from side to side without coming back to the middle).
class StickKeys {
public:
    static constexpr double Pressed = 0.5;
    static constexpr double Released = 0.25;

    // value: the axis from -1 (left) to 1 (right). Key::Left or Key::Right when this value presses the stick
    // to a side, else Key::Other.
    Key Update(double value);
    // The stick is released (its pad went away).
    void Reset() { _direction = 0; }

private:
    int _direction = 0;  // -1 left, 1 right, 0 released
};

} // namespace Platform
