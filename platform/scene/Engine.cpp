#include "platform/scene/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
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
// Subtrees freed in one pass are collected here (reused, so freeing allocates nothing once warm).
std::vector<GameObject*> s_subtree;
// While positive, freed objects are only marked and _objects is compacted once at the end of the pass.
int s_freeBatchDepth = 0;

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

// Runs one script callback; an exception out of it is logged with the object's name and goes no further.
template <class Call>
void Guarded(Script& script, const char* callback, Call&& call) {
    try {
        call();
    } catch (...) {
        Log::CurrentException(std::string(callback) + " of a script on '" + script.GetGameObject().GetName() + "'");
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
    _updaters.reserve(4096);
    _unstarted.reserve(1024);
    s_destroyQueue.reserve(256);
    s_subtree.reserve(1024);
}

GameObject* Engine::AdoptObject(std::unique_ptr<GameObject> object) {
    _objects.push_back(std::move(object));
    return _objects.back().get();
}

void Engine::RegisterScript(Script* script) {
    script->_slot = _scripts.size();
    _scripts.push_back(script);
    script->_inUpdaters = true;
    _updaters.push_back(script);
    _updatersNeedCompaction = true;  // it leaves again at the frame's end if its object is inactive
    if (s_buildDepth > 0) {
        _pendingAwake.push_back(script);
    } else if (script->GetGameObject().IsActiveInHierarchy()) {
        AwakenScript(script);
    }
}

void Engine::NoteStartCandidate(Script* script) {
    if (!script->_awoken || script->_started || script->_inUnstarted) return;
    script->_inUnstarted = true;
    _unstarted.push_back(script);
}

void Engine::NoteScriptEnabled(Script* script) {
    if (script->_inUpdaters || (script->_noUpdate && script->_noLateUpdate)) return;
    // Back in at its place in script order, found by the slots of the scripts around it.
    std::size_t at = _updaters.size();
    while (at > 0 && (_updaters[at - 1] == nullptr || _updaters[at - 1]->_slot > script->_slot)) --at;
    _updaters.insert(_updaters.begin() + static_cast<std::ptrdiff_t>(at), script);
    script->_inUpdaters = true;
    if (_inPass) {
        // Behind the pass's position it is not called this pass (as before); ahead of it, it is.
        if (at <= _passIndex) ++_passIndex;
        if (at <= _passEnd) ++_passEnd;
    }
}

void Engine::AwakenScript(Script* script) {
    if (script->_awoken) return;
    script->_awoken = true;
    NoteStartCandidate(script);
    Guarded(*script, "Awake", [script] { script->Awake(); });
    if (script->_enabled && !script->_enableCalled && script->GetGameObject().IsActiveInHierarchy()) {
        script->_enableCalled = true;
        NoteScriptEnabled(script);
        Guarded(*script, "OnEnable", [script] { script->OnEnable(); });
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
        if (s._slot < _scripts.size() && _scripts[s._slot] == &s) _scripts[s._slot] = nullptr;
        // Its places in the update and start lists are cleared by FreeMarkedObjects, in one sweep.
        s._inUpdaters = false;
        s._inUnstarted = false;
        _scriptsNeedCompaction = true;
        _updatersNeedCompaction = true;
        _routines.StopAll(&s);
    });
}

void Engine::FreeMarkedObjects() {
    const auto freed = [](Script*& s) {
        if (s != nullptr && s->GetGameObject()._freeing) s = nullptr;
    };
    std::for_each(_updaters.begin(), _updaters.end(), freed);
    std::for_each(_unstarted.begin(), _unstarted.end(), freed);
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_freeing; });
}

void Engine::DestroyNow(GameObject* root) {
    // The subtree list is shared by nested calls (an OnDestroy that destroys at once): take it over.
    std::vector<GameObject*> subtree;
    subtree.swap(s_subtree);
    subtree.clear();
    CollectSubtree(*root, subtree);
    for (GameObject* object : subtree) object->_destroyPending = true;
    for (GameObject* object : subtree) {
        ForEachScript(*object, [this](Script& s) {
            if (s._enableCalled) {
                s._enableCalled = false;
                NoteScriptDisabled();
                Guarded(s, "OnDisable", [&s] { s.OnDisable(); });
            }
        });
    }
    for (GameObject* object : subtree) {
        ForEachScript(*object, [](Script& s) {
            if (s._awoken) Guarded(s, "OnDestroy", [&s] { s.OnDestroy(); });
        });
    }
    root->GetTransform().DetachFromParent();
    root->_scene = nullptr;
    for (GameObject* object : subtree) ReleaseScriptSlots(*object);
    for (GameObject* object : subtree) object->_freeing = true;
    subtree.clear();
    if (s_subtree.capacity() < subtree.capacity()) s_subtree.swap(subtree);
    if (s_freeBatchDepth == 0) {
        FreeMarkedObjects();
    }
}

void Engine::FreeDestroyed() {
    if (!s_destroyQueue.empty()) {
        // Destroying may queue more objects (OnDestroy handlers); they are freed in the same pass, and the
        // object list is compacted once for the whole pass.
        ++s_freeBatchDepth;
        for (std::size_t i = 0; i < s_destroyQueue.size(); ++i) {
            GameObject* object = s_destroyQueue[i].Get();
            if (object != nullptr && !object->_freeing) DestroyNow(object);
        }
        s_destroyQueue.clear();
        --s_freeBatchDepth;
        FreeMarkedObjects();
    }
    if (_scriptsNeedCompaction) {
        std::erase(_scripts, nullptr);
        for (std::size_t i = 0; i < _scripts.size(); ++i) _scripts[i]->_slot = i;
        _scriptsNeedCompaction = false;
    }
    if (_updatersNeedCompaction) {
        std::erase_if(_updaters, [](Script* s) {
            if (s == nullptr) return true;
            const bool leaves = (s->_noUpdate && s->_noLateUpdate) || !s->IsActiveAndEnabled();
            if (leaves) s->_inUpdaters = false;
            return leaves;
        });
        _updatersNeedCompaction = false;
    }
}

void Engine::BeginFrame(float realDelta) { Time::BeginFrame(realDelta); }

void Engine::RunMainThreadTasks() {
    MainThreadQueue::RunPending();
    SceneManager::RunPendingOperations();
}

template <class Call>
void Engine::ForEachStartedScript(bool Script::*hasNone, Call&& call) {
    // Scripts made during this pass wait for the next frame.
    // NoteScriptEnabled moves _passIndex and _passEnd when it inserts during the pass.
    _inPass = true;
    _passEnd = _updaters.size();
    for (_passIndex = 0; _passIndex < _passEnd; ++_passIndex) {
        Script* s = _updaters[_passIndex];
        if (s == nullptr || s->*hasNone || !s->_started || !s->IsActiveAndEnabled() || s->GetGameObject().IsDestroyPending()) continue;
        call(*s);
        // A script found to have neither update of its own leaves the list at the end of the frame. Read
        // through the list: a script whose call freed it at once (a scene unloaded there) is null now.
        const Script* called = _updaters[_passIndex];
        if (called != nullptr && called->_noUpdate && called->_noLateUpdate) _updatersNeedCompaction = true;
    }
    _inPass = false;
}

void Engine::RunStarts() {
    if (_unstarted.empty()) return;
    // Scripts that become candidates during these Starts are looked at next frame.
    // In script order, as a walk of every script would start them; freed scripts (null) go last.
    std::sort(_unstarted.begin(), _unstarted.end(), [](const Script* a, const Script* b) {
        if (a == nullptr || b == nullptr) return b == nullptr && a != nullptr;
        return a->_slot < b->_slot;
    });
    const std::size_t count = _unstarted.size();
    for (std::size_t i = 0; i < count; ++i) {
        Script* s = _unstarted[i];
        if (s == nullptr || s->_started || !s->IsActiveAndEnabled()) continue;
        if (s->GetGameObject().IsDestroyPending()) continue;
        s->_started = true;
        Guarded(*s, "Start", [s] { s->Start(); });
    }
    // Those still waiting to be activated or enabled leave; those made during the pass stay for the next.
    std::erase_if(_unstarted, [](Script* s) {
        if (s == nullptr) return true;
        const bool leaves = s->_started || !s->IsActiveAndEnabled() || s->GetGameObject().IsDestroyPending();
        if (leaves) s->_inUnstarted = false;
        return leaves;
    });
}

void Engine::RunUpdates() {
    ForEachStartedScript(&Script::_noUpdate, [](Script& s) { Guarded(s, "Update", [&s] { s.Update(); }); });
}

void Engine::ResumeRoutines() { _routines.ResumeDue(); }

void Engine::RunLateUpdates() {
    ForEachStartedScript(&Script::_noLateUpdate, [](Script& s) { Guarded(s, "LateUpdate", [&s] { s.LateUpdate(); }); });
}

void Engine::Frame(float realDelta) {
    BeginFrame(realDelta);
    RunMainThreadTasks();
    RunStarts();
    RunUpdates();
    ResumeRoutines();
    RunLateUpdates();
    FreeDestroyed();
}

void Engine::SendApplicationPause(bool paused) {
    for (std::size_t i = 0; i < _scripts.size(); ++i) {
        if (Script* s = _scripts[i]; s != nullptr && s->_awoken) {
            Guarded(*s, "OnApplicationPause", [s, paused] { s->OnApplicationPause(paused); });
        }
    }
}
void Engine::SendApplicationFocus(bool focused) {
    for (std::size_t i = 0; i < _scripts.size(); ++i) {
        if (Script* s = _scripts[i]; s != nullptr && s->_awoken) {
            Guarded(*s, "OnApplicationFocus", [s, focused] { s->OnApplicationFocus(focused); });
        }
    }
}
void Engine::SendApplicationQuit() {
    for (std::size_t i = 0; i < _scripts.size(); ++i) {
        if (Script* s = _scripts[i]; s != nullptr && s->_awoken) {
            Guarded(*s, "OnApplicationQuit", [s] { s->OnApplicationQuit(); });
        }
    }
}

void Engine::DestroySceneNow(Scene& scene) {
    ++s_freeBatchDepth;
    while (!scene.RootObjects().empty()) DestroyNow(scene.RootObjects().back());
    --s_freeBatchDepth;
    if (s_freeBatchDepth == 0) {
        FreeMarkedObjects();
    }
}

void Engine::Reset() {
    ++s_freeBatchDepth;
    for (const auto& scene : SceneManager::LoadedScenes()) DestroySceneNow(*scene);
    --s_freeBatchDepth;
    // Objects not in any scene (should not happen) are freed without callbacks.
    _objects.clear();
    _scripts.clear();
    _updaters.clear();
    _updatersNeedCompaction = false;
    _pendingAwake.clear();
    _unstarted.clear();
    s_destroyQueue.clear();
    _routines.Clear();
    _scriptsNeedCompaction = false;
    _sceneBeingBuilt = nullptr;
    SceneManager::Reset();
    MainThreadQueue::Clear();
    Input::BeginFrame();
    Input::ReleaseAllPointers();
    Time::Reset();
    for (std::size_t i = 0; i < _resetHooks.size(); ++i) _resetHooks[i]();
}

void Engine::AddResetHook(void (*hook)()) {
    if (std::find(_resetHooks.begin(), _resetHooks.end(), hook) == _resetHooks.end()) _resetHooks.push_back(hook);
}

} // namespace Platform
