#pragma once
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Script.h"

// Gives its object's renderer one of the authored colours, drawn when the object is created, as a
// per-renderer override of "_Color": the shared material stays untouched and keeps its batch.
class RandomColor : public Platform::Script {
public:
    std::vector<Platform::Color> Colors;

    void Awake() override;
};
