#pragma once
#include <cstdint>

namespace Platform {

// Pointer positions as replays keep them: on the portrait reference canvas (Canvas::ReferenceWidth x
// ReferenceHeight units, fitted whole into the screen's safe area and centred, as the UI lays it out), in
// ReplayFormat::PositionQuanta. So a recording made in a window of one size plays on a screen of
// another, and taps land on the same elements. The same two functions serve the live run and the
// replay, so on a screen of the same size the replay's pixels are the live run's bit for bit.
class ReferenceCanvas {
public:
    static void ToQuanta(float x, float y, float screenWidth, float screenHeight, std::int32_t& qx, std::int32_t& qy);
    static void ToPixels(std::int32_t qx, std::int32_t qy, float screenWidth, float screenHeight, float& x, float& y);
};

} // namespace Platform
