/*
 * Keeps one pool per decoration kind, indexed by the kind's position in Game::SideProps, and fills
 * the pools on waking. Returned decorations are parented here, which hides them once this object
 * is inactive.
 */
#include "game/path/SidePropsPool.h"

#include "game/config/Game.h"

namespace Velk::Games::Skarn {

void SidePropsPool::Awake() {
    SingletonMonobehaviour<SidePropsPool>::Awake();
    const auto& sideProps = Game::SideProps();
    _sidePropsPools.reserve(sideProps.size());
    for (const SidePropsDef& def : sideProps) _sidePropsPools.emplace_back(def.Prefab);
    std::vector<Platform::GameObject*> made;
    for (std::size_t id = 0; id < _sidePropsPools.size() && id < _prewarmCounts.size(); ++id) {
        made.clear();
        for (int i = 0; i < _prewarmCounts[id]; ++i) made.push_back(_sidePropsPools[id].Get());
        // Given back only after all are taken; releasing inside the loop above could hand out the
        // same decoration again.
        for (Platform::GameObject* prop : made) ReleaseSideProp(static_cast<int>(id), prop);
    }
    GetGameObject().SetActive(false);
}

Platform::GameObject* SidePropsPool::GetSideProp(int id) {
    // at() throws for an id outside the list, negative ones included.
    return _sidePropsPools.at(static_cast<std::size_t>(id)).Get();
}

void SidePropsPool::ReleaseSideProp(int id, Platform::GameObject* sideProp) {
    sideProp->GetTransform().SetParent(&GetTransform(), true);
    _sidePropsPools.at(static_cast<std::size_t>(id)).Release(sideProp);
}

} // namespace Velk::Games::Skarn
