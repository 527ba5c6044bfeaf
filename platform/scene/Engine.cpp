#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Script.h"

namespace Platform {
namespace {
int s_buildDepth = 0;
std::vector<Ref<GameObject>> s_destroyQueue;
std::vector<GameObject*> s_freeList;

void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) CollectSubtree(child->GetGameObject(), out);
}

template <class F>
void ForEachScript(GameObject& object, F&& f) {
    for (const auto& component : object.Components()) {
        if (auto* script = component->AsScript()) f(*script);
    }
}
} // namespace

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

Engine::Engine() {
    _objects.reserve(4096);
    _scripts.reserve(4096);
    s_destroyQueue.reserve(256);
    s_freeList.reserve(1024);
}

GameObject* Engine::AdoptObject(std::unique_ptr<GameObject> object) {
    _objects.push_back(std::move(object));
    return _objects.back().get();
}

void Engine::RegisterScript(Script* script) {
    _scripts.push_back(script);
    _startPending = true;
    if (s_buildDepth > 0) {
        _pendingAwake.push_back(script);
    } else if (script->GetGameObject().IsActiveInHierarchy()) {
        AwakenScript(script);
    }
}

void Engine::AwakenScript(Script* script) {
    if (script->_awoken) return;
    script->_awoken = true;
    script->Awake();
    if (script->_enabled && !script->_enableCalled && script->GetGameObject().IsActiveInHierarchy()) {
        script->_enableCalled = true;
        script->OnEnable();
    }
}

Engine::BuildScope::BuildScope() { ++s_buildDepth; }
Engine::BuildScope::~BuildScope() { Close(); }

void Engine::BuildScope::Close() {
    if (!_open) return;
    _open = false;
    if (--s_buildDepth > 0) return;
    Engine& engine = Get();
    // Awakening may create more objects (and scripts), which are awakened at once outside the scope.
    std::vector<Script*> pending;
    pending.swap(engine._pendingAwake);
    std::vector<Ref<Script>> refs(pending.begin(), pending.end());
    for (Ref<Script>& ref : refs) {
        Script* script = ref.Get();
        if (script == nullptr || script->GetGameObject().IsDestroyPending()) continue;
        if (script->GetGameObject().IsActiveInHierarchy()) engine.AwakenScript(script);
    }
}

void Engine::RequestDestroy(GameObject* object) {
    if (object->IsDestroyPending()) return;
    object->MarkDestroyPending();
    s_destroyQueue.emplace_back(object);
}

void Engine::ReleaseScriptSlots(GameObject& object) {
    ForEachScript(object, [this](Script& s) {
        auto it = std::find(_scripts.begin(), _scripts.end(), &s);
        if (it != _scripts.end()) *it = nullptr;
        _scriptsNeedCompaction = true;
        _routines.StopAll(&s);
    });
}

void Engine::DestroyNow(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(*root, subtree);
    for (GameObject* object : subtree) object->_destroyPending = true;
    for (GameObject* object : subtree) {
        ForEachScript(*object, [](Script& s) {
            if (s._enableCalled) {
                s._enableCalled = false;
                s.OnDisable();
            }
        });
    }
    for (GameObject* object : subtree) {
        ForEachScript(*object, [](Script& s) {
            if (s._awoken) s.OnDestroy();
        });
    }
    root->GetTransform().DetachFromParent();
    root->_scene = nullptr;
    for (GameObject* object : subtree) ReleaseScriptSlots(*object);
    for (GameObject* object : subtree) object->_freeing = true;
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_freeing; });
}

void Engine::FreeDestroyed() {
    if (s_destroyQueue.empty()) return;
    // Destroying may queue more objects (OnDestroy handlers); they are freed in the same pass.
    for (std::size_t i = 0; i < s_destroyQueue.size(); ++i) {
        GameObject* object = s_destroyQueue[i].Get();
        if (object != nullptr) DestroyNow(object);
    }
    s_destroyQueue.clear();
}

void Engine::Frame(float realDelta) {
    Time::BeginFrame(realDelta);
    MainThreadQueue::RunPending();
    SceneManager::RunPendingOperations();

    const std::size_t count = _scripts.size();
    if (_startPending) {
        // Scripts made during these Starts are looked at next frame (the flag is set again for them).
        _startPending = false;
        for (std::size_t i = 0; i < count; ++i) {
            Script* s = _scripts[i];
            if (s == nullptr || s->_started || !s->_awoken || !s->IsActiveAndEnabled()) continue;
            if (s->GetGameObject().IsDestroyPending()) continue;
            s->_started = true;
            s->Start();
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Script* s = _scripts[i];
        if (s == nullptr || !s->_started || !s->IsActiveAndEnabled() || s->GetGameObject().IsDestroyPending()) continue;
        s->Update();
    }
    _routines.ResumeDue();
    for (std::size_t i = 0; i < count; ++i) {
        Script* s = _scripts[i];
        if (s == nullptr || !s->_started || !s->IsActiveAndEnabled() || s->GetGameObject().IsDestroyPending()) continue;
        s->LateUpdate();
    }
    for (const auto& hook : _lateFrameHooks) hook();

    FreeDestroyed();
    if (_scriptsNeedCompaction) {
        std::erase(_scripts, nullptr);
        _scriptsNeedCompaction = false;
    }
}

void Engine::AddLateFrameHook(std::function<void()> hook) { _lateFrameHooks.push_back(std::move(hook)); }
void Engine::ClearLateFrameHooks() { _lateFrameHooks.clear(); }

void Engine::SendApplicationPause(bool paused) {
    for (std::size_t i = 0; i < _scripts.size(); ++i) {
        if (Script* s = _scripts[i]; s != nullptr && s->_awoken) s->OnApplicationPause(paused);
    }
}
void Engine::SendApplicationFocus(bool focused) {
    for (std::size_t i = 0; i < _scripts.size(); ++i) {
        if (Script* s = _scripts[i]; s != nullptr && s->_awoken) s->OnApplicationFocus(focused);
    }
}
void Engine::SendApplicationQuit() {
    for (std::size_t i = 0; i < _scripts.size(); ++i) {
        if (Script* s = _scripts[i]; s != nullptr && s->_awoken) s->OnApplicationQuit();
    }
}

void Engine::Reset() {
    for (const auto& scene : SceneManager::LoadedScenes()) {
        while (!scene->RootObjects().empty()) DestroyNow(scene->RootObjects().back());
    }
    // Objects not in any scene (should not happen) are freed without callbacks.
    _objects.clear();
    _scripts.clear();
    _pendingAwake.clear();
    s_destroyQueue.clear();
    _routines.Clear();
    _lateFrameHooks.clear();
    _scriptsNeedCompaction = false;
    _sceneBeingBuilt = nullptr;
    SceneManager::Reset();
    MainThreadQueue::Clear();
    Input::BeginFrame();
    Input::ReleaseAllPointers();
    Time::Reset();
}

} // namespace Platform
