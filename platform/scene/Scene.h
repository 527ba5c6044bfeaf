#pragma once
#include <string>
#include <vector>

namespace Platform {

class GameObject;
void DontDestroyOnLoad(GameObject* object);

// A loaded scene: a name and its root objects in creation order. Owned by the SceneManager.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    const std::string& GetName() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    const std::vector<GameObject*>& RootObjects() const { return _roots; }

private:
    friend class SceneManager;
    friend class GameObject;
void DontDestroyOnLoad(GameObject* object);
    friend class Engine;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject* object);
    std::string _name;
    bool _loaded = false;
    bool _unloadPending = false;
    std::vector<GameObject*> _roots;
};

} // namespace Platform
