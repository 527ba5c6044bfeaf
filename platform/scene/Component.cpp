/*
 * Fetches a component's transform through its GameObject, which must be set.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"

namespace Platform {

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

} // namespace Platform
