#pragma once
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

namespace Skarn::Content {

// The star: a fat glowing gold five-pointed star floating above the tile, spinning about the vertical
// (SimpleRotation), with a soft shadow under it. Nothing else on the path is gold or star-shaped.
class StarTemplate {
public:
    static Platform::Prefab<Platform::GameObject> Make();
};

} // namespace Skarn::Content
