#pragma once
#include <cstdint>

namespace Platform {

// Pointer positions as replays keep them: on the portrait reference canvas (Canvas::ReferenceWidth x
// ReferenceHeight units, fitted whole into the screen's safe area and centred, as the UI lays it out), in
// ReplayFormat::PositionQuanta. A replay maps them back onto the recorded screen, which the game is laid
// out for at any window size (GameBoot's layout size). The same two functions serve the live run and
// the replay, so the replay's pixels are the live run's bit for bit.
class ReferenceCanvas {
public:
    static void ToQuanta(float x, float y, float screenWidth, float screenHeight, std::int32_t& qx, std::int32_t& qy);
    static void ToPixels(std::int32_t qx, std::int32_t qy, float screenWidth, float screenHeight, float& x, float& y);
};

} // namespace Platform
