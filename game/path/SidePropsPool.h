#pragma once
#include <vector>

#include "framework/patterns/Pool.h"
#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/scene/GameObject.h"

namespace Velk::Games::Skarn {

// One pool per side-decoration kind (in the order of Game::SideProps). Pooled decorations are children
// of this (inactive) object, so hidden.
class SidePropsPool : public Velk::DesignPatterns::SingletonMonobehaviour<SidePropsPool> {
public:
    // Authored: how many decorations of each kind to make when the pool is created (missing entries:
    // none), so that runs take them without growing the pool and the frame never allocates.
    std::vector<int> _prewarmCounts;

    void Awake() override;

    Platform::GameObject* GetSideProp(int id);
    // Takes the decoration back into the pool of kind id; it keeps its world pose and is hidden.
    void ReleaseSideProp(int id, Platform::GameObject* sideProp);

    const Velk::DesignPatterns::Pool<Platform::GameObject>& KindPool(int id) const { return _sidePropsPools.at(static_cast<std::size_t>(id)); }

private:
    std::vector<Velk::DesignPatterns::Pool<Platform::GameObject>> _sidePropsPools;
};

} // namespace Velk::Games::Skarn
