#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace Platform {

class Scene;
class Script;

// A named scene object: a Transform, components in the order added, an active flag.
// Made with Create (or by Instantiate / a scene builder); owned by the engine, freed by Destroy at the end
// of the frame.
class GameObject final : public Object {
public:
    // A new active object at the root of the scene being built or the active scene, or under parent
    // (keeping local identity pose).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The first active object with this name in the loaded scenes (load order, roots in order, depth
    // first), or null.
    static GameObject* Find(std::string_view name);
    ~GameObject() override;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() { return *_transform; }
    const Transform& GetTransform() const { return *_transform; }

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyPending() const { return _destroyPending; }

    // Offers the message to every script on this object (OnMessage), in the order added. Returns whether
    // one handled it; a message nobody handles is logged as a warning.
    bool SendMessage(std::string_view message, std::string_view argument = {});

    // The scene that holds this object's root.
    Scene* GetScene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : _transform->Children()) {
            if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) return;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (Transform* child : _transform->Children()) {
            child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
        }
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr;
             o = o->_transform->GetParent() ? &o->_transform->GetParent()->GetGameObject() : nullptr) {
            if (T* found = o->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Engine;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject* object);
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActivation(bool becameActive);
    // Recomputes the cached active-in-hierarchy flag of this object and its descendants.
    void RefreshActiveInHierarchy();
    void MarkDestroyPending();

    std::string _name;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // cached: this and every ancestor active
    bool _destroyPending = false;
    bool _freeing = false;
    Scene* _scene = nullptr;  // set on roots
};

// Marks the object and its descendants; they are freed at the end of the frame.
void Destroy(GameObject* object);
// Moves the object's root into the scene that outlives scene loads.
void DontDestroyOnLoad(GameObject* object);

} // namespace Platform
