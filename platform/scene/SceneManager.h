#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace Platform {

// Progress of a background scene load or unload. An unload, and the load of a scene of one stage, is done
// from the frame after it was asked for; a scene of N stages builds one stage per frame and is done on the
// N-th frame after it was asked for.
class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    // 0 when asked for, the share of stages built so far, 1 when done.
    float Progress() const { return _done ? 1.0f : _progress; }

private:
    friend class SceneManager;
    bool _done = false;
    float _progress = 0.0f;
};

// Scenes are made by builders registered by name. A build makes the objects and components and sets
// their fields; the scripts are awakened once the whole scene is built, in creation order.
class SceneManager {
public:
    using Builder = std::function<void(Scene& scene)>;
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    static void Register(const std::string& name, Builder builder);
    // A scene built in stages, in order. A background load builds one stage per frame and awakens the
    // scene's scripts, in creation order, after the last stage, so a stage's scripts may rely on the
    // objects of later stages in their creation step. While such a load is under way every script made
    // anywhere waits for it to be awakened, and later scene operations wait for the load to finish.
    // LoadScene builds every stage at once.
    static void RegisterStaged(const std::string& name, std::vector<Builder> stages);
    static bool IsRegistered(const std::string& name);

    // Unloads every scene but the persistent one, then builds name at once and makes it active.
    static Scene* LoadScene(const std::string& name);
    // Builds name beside the loaded scenes, starting at the start of the next frame (see RegisterStaged).
    // The scene is listed (GetSceneByName, not IsLoaded) from its first stage on.
    static std::shared_ptr<AsyncOperation> LoadSceneAdditiveAsync(const std::string& name);
    // Destroys the scene's objects at the start of the next frame.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetSceneByName(const std::string& name);  // a loaded scene or null
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static const std::vector<std::unique_ptr<Scene>>& LoadedScenes();
    static Scene& PersistentScene();

    // Engine side.
    static void RunPendingOperations();
    static void Reset();  // forgets every scene and registration
};

} // namespace Platform
