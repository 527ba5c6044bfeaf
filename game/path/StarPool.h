#pragma once
#include <optional>

#include "framework/patterns/Pool.h"
#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

namespace Velk::Games::Skarn {

// The pool of stars. Pooled stars are children of this (inactive) object, so hidden.
class StarPool : public Velk::DesignPatterns::SingletonMonobehaviour<StarPool> {
public:
    // Authored: the star template.
    Platform::Prefab<Platform::GameObject> _starPrefab;
    // Authored: how many stars to make when the pool is created, so runs never grow the pool.
    int _prewarmCount = 0;

    void Awake() override;

    Platform::GameObject* GetStar();
    // Takes the star back; it keeps its world pose and is hidden.
    void ReleaseStar(Platform::GameObject* star);

    const Velk::DesignPatterns::Pool<Platform::GameObject>& Stars() const { return *_starsPool; }

private:
    std::optional<Velk::DesignPatterns::Pool<Platform::GameObject>> _starsPool;
};

} // namespace Velk::Games::Skarn
