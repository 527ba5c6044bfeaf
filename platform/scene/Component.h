#pragma once
#include "platform/core/Object.h"

namespace Platform {

class GameObject;
class Transform;

// Something that sits on a GameObject. Made only through GameObject::AddComponent.
class Component : public Object {
public:
    ~Component() override = default;
    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* _gameObject = nullptr;
};

} // namespace Platform
