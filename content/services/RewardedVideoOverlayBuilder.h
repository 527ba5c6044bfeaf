#pragma once

#include "platform/render/Color.h"

namespace Platform {
class RewardedVideoOverlay;
}

namespace Skarn::Content {

// The rewarded video's overlay: a canvas above every other, with a dark backdrop that takes every tap,
// a clip of the game's path (three lanes of tiles under the given sky, with obstacles and stars rolling
// towards the viewer), the seconds left and a close button.
class RewardedVideoOverlayBuilder {
public:
    static constexpr const char* ObjectName = "RewardedVideo";
    static constexpr int SortOrder = 1000;
    static Platform::RewardedVideoOverlay* Build(const Platform::Color& sky);
    // The sky of the first ambient of the loaded content.
    static Platform::Color ContentSky();
};

} // namespace Skarn::Content
