#include "content/scenes/WorldBuilder.h"

#include "content/scenes/MainSceneContext.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

void WorldBuilder::Build(MainSceneContext& context) {
    Platform::GameObject* camera = Platform::GameObject::Create("MainCamera");
    auto* lens = camera->AddComponent<Platform::Camera>();
    lens->SetFieldOfView(60.0f);
    lens->SetNearClipPlane(0.1f);
    lens->SetFarClipPlane(200.0f);
    context.camera = camera;

    // Sun from behind the runner's right shoulder, high enough that tile tops are bright and the
    // obstacles' faces towards the camera are lit.
    Platform::GameObject* light = Platform::GameObject::Create("DirectionalLight");
    light->GetTransform().SetEulerAngles({50.0f, 60.0f, 0.0f});
    light->AddComponent<Platform::Light>()->SetIntensity(1.0f);
    context.light = light;

    Platform::RenderSettings::SetFogEnabled(true);
    Platform::RenderSettings::SetFogStartDistance(14.0f);
    Platform::RenderSettings::SetFogEndDistance(42.0f);
    Platform::RenderSettings::SetAmbientLight({0.38f, 0.40f, 0.45f, 1.0f});
}

} // namespace Skarn::Content
