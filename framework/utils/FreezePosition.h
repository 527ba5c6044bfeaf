#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Script.h"

namespace Velk::Utils {

// Pins chosen world axes of its object's position to where the object was created: after every other
// per-frame step the object is put back on those axes and follows its parent on the others.
class FreezePosition : public Platform::Script {
public:
    bool _freezeX = false;
    bool _freezeY = false;
    bool _freezeZ = false;

    void Awake() override;
    void LateUpdate() override;

    const Platform::Vector3& InitialPosition() const { return _initialPosition; }

private:
    Platform::Vector3 _initialPosition{0.0f};  // world position at creation
};

} // namespace Velk::Utils
