#pragma once
#include "platform/math/Math.h"

namespace Platform {
class GameObject;
}

namespace Skarn::Content {

struct MainSceneContext;

// The camera rig: an object at the runner's position that carries the camera controller, the camera as
// its child, and the three pose markers (menu, run, shop) whose local poses the camera eases to.
class CameraRigBuilder {
public:
    struct Pose {
        Platform::Vector3 position;
        Platform::Vector3 eulerDegrees;
    };
    // Looking ahead along +x, over the runner's shoulder, low enough that the rising ring ahead fills
    // the frame; the menu pose stands further back and higher; the shop pose faces the runner, which the
    // shop turns to yaw 90 (facing -z).
    static constexpr Pose MenuPose{{-3.6f, 3.6f, 0.0f}, {30.0f, 90.0f, 0.0f}};
    static constexpr Pose GamePose{{-4.2f, 3.3f, 0.0f}, {24.0f, 90.0f, 0.0f}};
    static constexpr Pose ShopPose{{0.0f, 1.3f, -3.5f}, {15.0f, 0.0f, 0.0f}};

    // Makes the rig at rigPosition, following context.player's runner, and moves context.camera (when there
    // is one) under it, in the menu pose.
    static Platform::GameObject* Build(MainSceneContext& context, const Platform::Vector3& rigPosition);
};

} // namespace Skarn::Content
