#pragma once
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (const auto& scene : SceneManager::LoadedScenes()) {
        for (GameObject* root : scene->RootObjects()) {
            if (root->IsDestroyPending()) continue;
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        }
    }
    return nullptr;
}

} // namespace Platform
