/*
 * Builds scenes from builders registered by name, unloads them and tracks which one is active. One
 * shared State holds the registrations, the loaded scenes and the queued work. LoadScene acts at
 * once, while the async calls only queue an entry that RunPendingOperations later carries out
 * through the same build and unload helpers. A Scene does not own its objects, so UnloadScene has
 * the engine free them before the Scene itself goes.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {
struct PendingOperation {
    bool load = true;
    std::string name;
    std::shared_ptr<AsyncOperation> operation;
};

struct State {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    // Owns the scenes; active and persistent are plain pointers to entries of it.
    std::vector<std::unique_ptr<Scene>> loaded;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    std::vector<PendingOperation> pending;
};

State& S() {
    static State state;
    return state;
}

void LogUnknownScene(const std::string& name) {
    Log::Error("SceneManager: no scene is registered under the name \"" + name + "\"");
}
} // namespace

void SceneManager::Register(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return S().builders.count(name) != 0; }

static Scene* BuildRegisteredScene(const std::string& name) {
    auto it = S().builders.find(name);
    if (it == S().builders.end()) {
        LogUnknownScene(name);
        return nullptr;
    }
    auto owned = std::make_unique<Scene>(name);
    Scene* scene = owned.get();
    S().loaded.push_back(std::move(owned));
    // An active scene stays active, so an additive load does not take over; with none, the new
    // scene becomes active before its builder runs.
    SceneManager::SetActiveScene(S().active != nullptr ? S().active : scene);
    Engine& engine = Engine::Get();
    Scene* previous = engine.SceneBeingBuilt();
    engine.SetSceneBeingBuilt(scene);
    {
        Engine::BuildScope scope;
        it->second(*scene);
        // Closes while this scene is still the one being built, so root objects that scripts
        // create as they awaken land in it too. Inside an enclosing scope the awakening waits
        // until that one closes.
        scope.Close();
    }
    engine.SetSceneBeingBuilt(previous);
    return scene;
}

static void UnloadScene(Scene* scene) {
    Engine& engine = Engine::Get();
    engine.DestroySceneNow(*scene);
    auto& loaded = S().loaded;
    const bool wasActive = S().active == scene;
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [scene](const auto& s) { return s.get() == scene; }),
                 loaded.end());
    // The first remaining scene in load order takes over, skipping the persistent one: with A,
    // persistent and B loaded, unloading active A makes B active. If none remains, active stays
    // null and GetActiveScene makes a scene on demand.
    if (wasActive) {
        S().active = nullptr;
        for (const auto& s : loaded) {
            if (s.get() != S().persistent) {
                S().active = s.get();
                break;
            }
        }
    }
}

Scene* SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {  // checked before anything is unloaded
        LogUnknownScene(name);
        return nullptr;
    }
    // Collected first because UnloadScene erases from loaded, which would invalidate a loop over
    // it.
    std::vector<Scene*> toUnload;
    for (const auto& s : S().loaded) {
        if (s.get() != S().persistent) toUnload.push_back(s.get());
    }
    for (Scene* s : toUnload) UnloadScene(s);
    // With no active scene set, BuildRegisteredScene makes the new one active.
    S().active = nullptr;
    Scene* scene = BuildRegisteredScene(name);
    if (scene != nullptr) scene->_loaded = true;
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAdditiveAsync(const std::string& name) {
    auto operation = std::make_shared<AsyncOperation>();
    S().pending.push_back({true, name, operation});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto operation = std::make_shared<AsyncOperation>();
    S().pending.push_back({false, name, operation});
    return operation;
}

void SceneManager::RunPendingOperations() {
    if (S().pending.empty()) return;
    std::vector<PendingOperation> operations;
    // Taking the whole queue first means that operations asked for by a builder or an awakening
    // script wait for the next call and do not disturb this loop.
    operations.swap(S().pending);
    for (PendingOperation& op : operations) {
        if (op.load) {
            Scene* scene = BuildRegisteredScene(op.name);
            if (scene != nullptr) scene->_loaded = true;
        } else if (Scene* scene = GetSceneByName(op.name)) {
            UnloadScene(scene);
        } else {
            Log::Warning("SceneManager: cannot unload \"" + op.name + "\": it is not loaded");
        }
        // Set after a failed operation too (an unknown name, or a scene that is not loaded), so
        // done means finished, not succeeded.
        op.operation->_done = true;
    }
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (const auto& s : S().loaded) {
        if (s->GetName() == name) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    if (S().active == nullptr) {
        // Objects made outside any loaded scene (tests, tools) live in an untitled scene.
        auto owned = std::make_unique<Scene>("Untitled");
        owned->_loaded = true;
        S().active = owned.get();
        S().loaded.push_back(std::move(owned));
    }
    return S().active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (scene == nullptr || scene == S().persistent) return false;
    S().active = scene;
    return true;
}

const std::vector<std::unique_ptr<Scene>>& SceneManager::LoadedScenes() { return S().loaded; }

Scene& SceneManager::PersistentScene() {
    if (S().persistent == nullptr) {
        auto owned = std::make_unique<Scene>(PersistentSceneName);
        owned->_loaded = true;
        S().persistent = owned.get();
        S().loaded.push_back(std::move(owned));
    }
    return *S().persistent;
}

void SceneManager::Reset() {
    // Frees only the Scene records; their roots are unowned pointers, and the GameObjects belong
    // to the engine.
    S().loaded.clear();
    S().active = nullptr;
    S().persistent = nullptr;
    S().pending.clear();
    S().builders.clear();
}

} // namespace Platform
