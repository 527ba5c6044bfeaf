#include "game/path/StarPool.h"

namespace Velk::Games::Skarn {

void StarPool::Awake() {
    SingletonMonobehaviour<StarPool>::Awake();
    _starsPool.emplace(_starPrefab);
    GetGameObject().SetActive(false);
}

Platform::GameObject* StarPool::GetStar() { return _starsPool->Get(); }

void StarPool::ReleaseStar(Platform::GameObject* star) {
    star->GetTransform().SetParent(&GetTransform(), true);
    _starsPool->Release(star);
}

} // namespace Velk::Games::Skarn
