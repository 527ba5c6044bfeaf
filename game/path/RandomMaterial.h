#pragma once
#include <vector>

#include "platform/scene/Script.h"

namespace Platform {
class Material;
}

// Gives its object's renderer one of the authored (shared) materials, drawn when the object is created.
class RandomMaterial : public Platform::Script {
public:
    std::vector<Platform::Material*> Materials;  // not owned; they outlive the object

    void Awake() override;
};
