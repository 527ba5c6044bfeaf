#pragma once
#include "platform/scene/Script.h"

// Turns its object by random angles about the chosen own axes, when created and/or whenever it becomes
// active (for pooled objects: each time a tile takes them out of their pool).
class RandomRotation : public Platform::Script {
public:
    bool RotateX = false;
    bool RotateY = false;
    bool RotateZ = false;
    bool RotateOnEnable = false;
    bool RotateOnAwake = false;

    // Draws, in the order x, y, z and only for the flagged axes, a whole angle in [0, 360); the other
    // axes get 0; turns the object by them about its own axes.
    void RandomRotate();

    void Awake() override;
    void OnEnable() override;
};
