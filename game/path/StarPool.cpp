/*
 * Hands out stars from a pool that is filled on waking; GetStar and ReleaseStar need Awake to have
 * built it.
 */
#include "game/path/StarPool.h"

#include <algorithm>
#include <vector>

namespace Velk::Games::Skarn {

void StarPool::Awake() {
    SingletonMonobehaviour<StarPool>::Awake();
    // The floor of 16 also keeps a negative count from turning into a huge size.
    _starsPool.emplace(_starPrefab, static_cast<std::size_t>(std::max(_prewarmCount, 16)));
    std::vector<Platform::GameObject*> made;
    for (int i = 0; i < _prewarmCount; ++i) made.push_back(_starsPool->Get());
    // Released only once all are taken, so that one star is not reused for every Get.
    for (Platform::GameObject* star : made) ReleaseStar(star);
    GetGameObject().SetActive(false);
}

Platform::GameObject* StarPool::GetStar() { return _starsPool->Get(); }

void StarPool::ReleaseStar(Platform::GameObject* star) {
    star->GetTransform().SetParent(&GetTransform(), true);
    _starsPool->Release(star);
}

} // namespace Velk::Games::Skarn
