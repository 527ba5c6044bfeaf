#pragma once
#include <map>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

namespace Platform {
class Material;
}

namespace Velk::Games::Skarn {

class PathElement;
class Obstacle;

// The named templates and materials that content/ makes and game.json refers to by name.
// Filled by content before the definitions are loaded; lives as long as the app.
class ContentCatalog {
public:
    struct LaneTemplate {
        Platform::Prefab<PathElement> prefab;
        int moduleCount = 0;  // number of visual modules (tile looks) of the template
    };

    static ContentCatalog& Shared();

    void AddLaneTemplate(const std::string& name, Platform::Prefab<PathElement> prefab, int moduleCount);
    void AddObstacle(const std::string& name, Platform::Prefab<Obstacle> prefab);
    void AddSideProp(const std::string& name, Platform::Prefab<Platform::GameObject> prefab);
    // The material stays owned by the caller and must outlive the catalog's users.
    void AddMaterial(const std::string& name, Platform::Material* material);

    const LaneTemplate* FindLaneTemplate(const std::string& name) const;
    const Platform::Prefab<Obstacle>* FindObstacle(const std::string& name) const;
    const Platform::Prefab<Platform::GameObject>* FindSideProp(const std::string& name) const;
    Platform::Material* FindMaterial(const std::string& name) const;

    void Clear();

private:
    std::map<std::string, LaneTemplate, std::less<>> _laneTemplates;
    std::map<std::string, Platform::Prefab<Obstacle>, std::less<>> _obstacles;
    std::map<std::string, Platform::Prefab<Platform::GameObject>, std::less<>> _sideProps;
    std::map<std::string, Platform::Material*, std::less<>> _materials;
};

} // namespace Velk::Games::Skarn
