/*
 * Creates one object that carries the three service scripts together, since the manager finds the
 * other two on its own object; the scene context is neither read nor changed.
 */
#include "content/services/ThirdPartiesBuilder.h"

#include "content/scenes/MainSceneContext.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

void ThirdPartiesBuilder::Build(MainSceneContext&) {
    using namespace Velk::Games::Skarn;
    Platform::GameObject* object = Platform::GameObject::Create(ObjectName);
    object->AddComponent<ThirdPartyManager>();
    object->AddComponent<ThirdPartyAds>();
    object->AddComponent<ThirdPartyGameServices>();
}

} // namespace Skarn::Content
