#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace Platform {

// Progress of a background scene load or unload; done from the frame after it was asked for.
class AsyncOperation {
public:
    bool IsDone() const { return _done; }

private:
    friend class SceneManager;
    bool _done = false;
};

// Scenes are made by builders registered by name. A build makes the objects and components and sets
// their fields; the scripts are awakened once the whole scene is built, in creation order.
class SceneManager {
public:
    using Builder = std::function<void(Scene& scene)>;
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Unloads every scene but the persistent one, then builds name at once and makes it active.
    static Scene* LoadScene(const std::string& name);
    // Builds name at the start of the next frame, beside the loaded scenes.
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
