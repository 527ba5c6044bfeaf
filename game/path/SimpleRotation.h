#pragma once
#include "platform/scene/Script.h"

// Spins its object about its own vertical axis; once the local yaw passes MaxY it jumps back to MinY.
// With MinY 0 and MaxY 360 it spins for ever.
class SimpleRotation : public Platform::Script {
public:
    float MinY = 0.0f;   // degrees
    float MaxY = 360.0f; // degrees
    float Speed = 0.0f;  // degrees per second

    void Update() override;
};
