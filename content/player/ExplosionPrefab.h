#pragma once
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"

namespace Skarn::Content {

// The runner's crash explosion: two bursts of hot sparks fading to red, in one system on the root (the
// runner plays and stops only that one). It does not loop, and nothing plays on creation.
class ExplosionPrefab {
public:
    static Platform::Prefab<Platform::ParticleSystem> Make();
};

} // namespace Skarn::Content
