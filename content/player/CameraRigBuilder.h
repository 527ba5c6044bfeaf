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
    // The run: looking ahead along +x, over the runner's shoulder, low enough that the rising ring ahead
    // fills the frame.
    //
    // The menu and the shop show the runner where a reset leaves the world: the ring's first piece under
    // it, the others ahead (+x), nothing behind (x < -0.5), the middle lane free of obstacles for the first
    // pieces and stars from the third piece on; decorations stand 1 to 3.2 units beyond the outer lanes
    // (|z| of 1.25 and more, with their crowns), on both sides.
    // - Menu: in front of the runner (which faces +x) over the middle lane, high enough to look over a
    //   star on the pieces below, so the runner stands in the open between the daily gems and PLAY, and
    //   the path runs to the bottom of the window. A camera behind cannot do both: the path ends half a
    //   unit behind the runner. Off the lane's centre by a little on the -z side, so that the glides to
    //   the run and to the shop turn round the runner by the same side.
    // - Shop: close, from behind on the left, at 40 degrees to the front of the runner, which the shop
    //   turns to yaw 90 (facing -z). Every line of sight to the hero stays over the first piece and passes
    //   its decoration on the -z side more than 1.1 units from its centre, beyond the reach of the widest
    //   (a large rock, about 1 unit); nothing else lies behind the runner. Near enough that each hero fills a quarter to a third of the
    //   window's height, between the shop's top bar, its arrows and its card.
    static constexpr Pose MenuPose{{3.4f, 2.6f, -0.3f}, {35.0f, 275.0f, 0.0f}};
    static constexpr Pose GamePose{{-4.2f, 3.3f, 0.0f}, {24.0f, 90.0f, 0.0f}};
    static constexpr Pose ShopPose{{-1.12f, 0.85f, -1.34f}, {23.0f, 40.0f, 0.0f}};

    // Makes the rig at rigPosition, following context.player's runner, and moves context.camera (when there
    // is one) under it, in the menu pose.
    static Platform::GameObject* Build(MainSceneContext& context, const Platform::Vector3& rigPosition);
};

} // namespace Skarn::Content
