#pragma once
#include <cstdint>

namespace Velk::Utils {

// The group a tweener belongs to. A TweenerAnimator keeps one list for each tag from PANEL_OPEN to
// CUSTOM_2; PLAY_ON_ENABLE tweeners play by themselves whenever their object becomes active and are never
// in an animator's lists.
enum class TweenerTags : std::int32_t {
    PLAY_ON_ENABLE = 0,
    PANEL_OPEN = 1,   // played by VelkPanel::Open
    PANEL_CLOSE = 2,  // played by VelkPanel::Close, reset when the close animation has ended
    CUSTOM_ENTER = 3,
    CUSTOM_EXIT = 4,
    CUSTOM_1 = 5,     // the obstacles' hit animation
    CUSTOM_2 = 6,
};

} // namespace Velk::Utils
