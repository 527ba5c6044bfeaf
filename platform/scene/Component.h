#pragma once
#include "platform/core/Object.h"

namespace Platform {

class GameObject;
class Script;
class Transform;

// Something that sits on a GameObject. Made only through GameObject::AddComponent.
class Component : public Object {
public:
    ~Component() override = default;
    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    // This component as a script, or null (cheaper than a dynamic_cast on the engine's hot paths).
    virtual Script* AsScript() { return nullptr; }

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* _gameObject = nullptr;
};

} // namespace Platform
