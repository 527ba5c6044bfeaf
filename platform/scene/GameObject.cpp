/*
 * Builds the object tree and keeps each object's cached activity in step with its ancestors,
 * turning changes of activity into script callbacks. Create hands ownership to the engine, so the
 * parent, child and scene links made here are plain pointers. SetActive first refreshes the cached
 * flags of the whole subtree, and only then does PropagateActivation walk the scripts, so a
 * callback already sees the new flags of its descendants. Destroy only passes a request to the
 * engine.
 */
#include "platform/scene/GameObject.h"

#include <cassert>
#include <string>

#include "platform/core/Log.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Script.h"

namespace Platform {

// The Transform is the first component and is owned by _components like the others; _transform is
// a plain pointer to it, valid as long as that entry stays.
GameObject::GameObject(std::string name) : _name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Get();
    GameObject* object = engine.AdoptObject(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    if (parent != nullptr) {
        object->_transform->_parent = parent;
        parent->_children.push_back(object->_transform);
        // A new object has _activeSelf true, so its cached flag equals the parent's: under an
        // inactive parent it starts active in itself but inactive in the hierarchy. _scene stays
        // null here, since GetScene reads it from the root.
        object->_activeInHierarchy = parent->GetGameObject()._activeInHierarchy;
    } else {
        Scene* scene = engine.SceneBeingBuilt() != nullptr ? engine.SceneBeingBuilt() : SceneManager::GetActiveScene();
        object->_scene = scene;
        scene->_roots.push_back(object);
    }
    return object;
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform->GetParent();
    _activeInHierarchy = _activeSelf && (parent == nullptr || parent->GetGameObject()._activeInHierarchy);
    for (Transform* child : _transform->Children()) child->GetGameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool wasActive = IsActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    const bool nowActive = IsActiveInHierarchy();
    // Callbacks run only if the effective state changed: switching an object on under an inactive
    // parent sets _activeSelf but calls no script.
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

void GameObject::PropagateActivation(bool becameActive) {
    Engine& engine = Engine::Get();
    // Indexed, with the size reread each turn, because a callback may add components and
    // reallocate the vector.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        auto* script = _components[i]->AsScript();
        if (script == nullptr) continue;
        if (becameActive) {
            if (!script->_awoken) {
                engine.AwakenScript(script);
            } else {
                engine.NoteStartCandidate(script);
                if (script->_enabled && !script->_enableCalled) {
                    // Set before the callback, so a SetEnabled(false) made inside OnEnable finds
                    // it set and runs the matching OnDisable.
                    script->_enableCalled = true;
                    engine.NoteScriptEnabled(script);
                    script->OnEnable();
                }
            }
        } else {
            if (script->_enableCalled) {
                script->_enableCalled = false;
                engine.NoteScriptDisabled();
                script->OnDisable();
            }
            // Done for disabled scripts as well, since SetEnabled(false) leaves routines running.
            script->StopAllRoutines();
        }
        // A handler above may have changed this object's state; stop when it no longer matches.
        if (IsActiveInHierarchy() != becameActive) return;
    }
    for (std::size_t i = 0; i < _transform->Children().size(); ++i) {
        GameObject& child = _transform->Children()[i]->GetGameObject();
        // A child switched off in itself was inactive before and stays so, which leaves nothing to
        // report in its subtree.
        if (child._activeSelf) child.PropagateActivation(becameActive);
    }
}

namespace {
GameObject* FindInSubtree(GameObject& object, std::string_view name) {
    if (!object.IsActiveInHierarchy() || object.IsDestroyPending()) return nullptr;
    if (object.GetName() == name) return &object;
    for (Transform* child : object.GetTransform().Children()) {
        if (GameObject* found = FindInSubtree(child->GetGameObject(), name)) return found;
    }
    return nullptr;
}
} // namespace

GameObject* GameObject::Find(std::string_view name) {
    for (const auto& scene : SceneManager::LoadedScenes()) {
        for (GameObject* root : scene->RootObjects()) {
            if (GameObject* found = FindInSubtree(*root, name)) return found;
        }
    }
    return nullptr;
}

bool GameObject::SendMessage(std::string_view message, std::string_view argument) {
    bool handled = false;
    for (std::size_t i = 0; i < _components.size(); ++i) {
        // OnMessage stands left of || so that each script gets the message; with handled first,
        // the first receiver would short-circuit the rest.
        if (Script* script = _components[i]->AsScript()) handled = script->OnMessage(message, argument) || handled;
    }
    if (!handled) {
        Log::Warning("SendMessage " + std::string(message) + " to '" + _name + "' has no receiver");
    }
    return handled;
}

Scene* GameObject::GetScene() const {
    const Transform* t = _transform;
    while (t->GetParent() != nullptr) t = t->GetParent();
    return t->GetGameObject()._scene;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->_gameObject = this;
    Component* raw = component.get();
    _components.push_back(std::move(component));
    if (auto* script = raw->AsScript()) Engine::Get().RegisterScript(script);
}

void GameObject::MarkDestroyPending() {
    _destroyPending = true;
    for (Transform* child : _transform->Children()) child->GetGameObject().MarkDestroyPending();
}

void Destroy(GameObject* object) {
    if (object != nullptr) Engine::Get().RequestDestroy(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) return;
    GameObject* root = &object->GetTransform().Root().GetGameObject();
    Scene& persistent = SceneManager::PersistentScene();
    if (root->GetScene() == &persistent) return;
    root->GetTransform().DetachFromParent();
    root->_scene = &persistent;
    // _scene and _roots must agree: GetScene reads the first, Find walks the second.
    persistent._roots.push_back(root);
}

} // namespace Platform
