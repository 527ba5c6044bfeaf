#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace Platform {

// A named template: a builder that dresses a fresh root object (components, children, authored fields,
// pose, active state). Instantiate runs it and returns the T on the root (or the root for GameObject).
template <class T>
class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;
    Prefab() = default;
    Prefab(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}

    const std::string& Name() const { return _name; }
    bool IsValid() const { return static_cast<bool>(_builder); }
    void Build(GameObject& root) const { _builder(root); }

    // The same template seen as a template of another component on its root.
    template <class U>
    Prefab<U> As() const { return Prefab<U>(_name, _builder); }

private:
    std::string _name;
    Builder _builder;
};

// Builds the template at the scene root (or under parent, with the template's pose as the local pose),
// awakens it and returns the T on its root (null if the root has no T).
template <class T>
T* Instantiate(const Prefab<T>& prefab, Transform* parent = nullptr) {
    Engine::BuildScope scope;
    GameObject* root = GameObject::Create(prefab.Name(), nullptr);
    prefab.Build(*root);
    if (parent != nullptr) root->GetTransform().SetParent(parent, false);
    scope.Close();
    if constexpr (std::is_same_v<T, GameObject>) {
        return root;
    } else {
        return root->GetComponent<T>();
    }
}

} // namespace Platform
