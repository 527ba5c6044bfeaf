/*
 * Assembles the camera rig: a controller on a new object, three empty markers that hold the menu,
 * run and shop poses, and the scene's camera moved under the same object. Markers and camera share
 * one parent, so their local poses compare directly. The player and camera must be in the context
 * before Build runs, as a null one is skipped and stays unconnected.
 */
#include "content/player/CameraRigBuilder.h"

#include "content/scenes/MainSceneContext.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {
namespace {
Platform::Transform* Marker(const char* name, Platform::GameObject& rig, const CameraRigBuilder::Pose& pose) {
    Platform::GameObject* marker = Platform::GameObject::Create(name, &rig.GetTransform());
    marker->GetTransform().SetLocalPositionAndRotation(pose.position, Platform::Math::Euler(pose.eulerDegrees));
    return &marker->GetTransform();
}
} // namespace

Platform::GameObject* CameraRigBuilder::Build(MainSceneContext& context, const Platform::Vector3& rigPosition) {
    Platform::GameObject* rig = Platform::GameObject::Create("CameraRig");
    rig->GetTransform().SetPosition(rigPosition);
    auto* controller = rig->AddComponent<Velk::Games::Skarn::CameraController>();
    controller->_movementSmooth = 4.0f;
    if (context.player != nullptr) controller->_player = context.player->GetComponent<Velk::Games::Skarn::PlayerController>();
    controller->_menuLocalTransform = Marker("MenuPose", *rig, MenuPose);
    controller->_gameLocalTransform = Marker("GamePose", *rig, GamePose);
    controller->_shopLocalTransform = Marker("ShopPose", *rig, ShopPose);
    if (context.camera != nullptr) {
        Platform::Transform& camera = context.camera->GetTransform();
        // Parent first, then pose, so the menu pose is measured from the rig and not from the
        // camera's former parent.
        camera.SetParent(&rig->GetTransform(), false);
        camera.SetLocalPositionAndRotation(MenuPose.position, Platform::Math::Euler(MenuPose.eulerDegrees));
        controller->_camLocalTransform = &camera;
    }
    return rig;
}

} // namespace Skarn::Content
