/*
 * Registers templates and materials by name in four separate maps and finds them again. A lookup
 * of an unknown name returns null and leaves the map unchanged, so the caller decides whether that
 * is an error.
 */
#include "game/config/ContentCatalog.h"

namespace Velk::Games::Skarn {

ContentCatalog& ContentCatalog::Shared() {
    // Built on the first call; later calls return the same object.
    static ContentCatalog catalog;
    return catalog;
}

void ContentCatalog::AddLaneTemplate(const std::string& name, Platform::Prefab<PathElement> prefab, int moduleCount) {
    // Adding a name a second time replaces the earlier entry.
    _laneTemplates[name] = {std::move(prefab), moduleCount};
}
void ContentCatalog::AddObstacle(const std::string& name, Platform::Prefab<Obstacle> prefab) {
    _obstacles[name] = std::move(prefab);
}
void ContentCatalog::AddSideProp(const std::string& name, Platform::Prefab<Platform::GameObject> prefab) {
    _sideProps[name] = std::move(prefab);
}
void ContentCatalog::AddMaterial(const std::string& name, Platform::Material* material) { _materials[name] = material; }

// The pointer leads into the map: adding other names leaves it valid, Clear does not.
const ContentCatalog::LaneTemplate* ContentCatalog::FindLaneTemplate(const std::string& name) const {
    auto it = _laneTemplates.find(name);
    return it == _laneTemplates.end() ? nullptr : &it->second;
}
const Platform::Prefab<Obstacle>* ContentCatalog::FindObstacle(const std::string& name) const {
    auto it = _obstacles.find(name);
    return it == _obstacles.end() ? nullptr : &it->second;
}
const Platform::Prefab<Platform::GameObject>* ContentCatalog::FindSideProp(const std::string& name) const {
    auto it = _sideProps.find(name);
    return it == _sideProps.end() ? nullptr : &it->second;
}
Platform::Material* ContentCatalog::FindMaterial(const std::string& name) const {
    auto it = _materials.find(name);
    return it == _materials.end() ? nullptr : it->second;
}

void ContentCatalog::Clear() {
    _laneTemplates.clear();
    _obstacles.clear();
    _sideProps.clear();
    // Drops the pointers without deleting the materials, which the catalog does not own.
    _materials.clear();
}

} // namespace Velk::Games::Skarn
