#pragma once
#include "platform/scene/Script.h"

// Spins its object about its own vertical axis; once the local yaw passes MaxY it jumps back to MinY.
// With MinY 0 and MaxY 360 it spins for ever. The yaw is kept here, in [0, 360), and the local rotation
// is made from it each frame (the object's pitch and roll are not kept); it starts from the object's yaw
// when the script wakes.
class SimpleRotation : public Platform::Script {
public:
    float MinY = 0.0f;   // degrees
    float MaxY = 360.0f; // degrees
    float Speed = 0.0f;  // degrees per second

    void Awake() override;
    void Update() override;

    float Yaw() const { return _yaw; }

private:
    float _yaw = 0.0f;
};
