/*
 * Awake records the position once and LateUpdate restores the flagged axes: with only _freezeY
 * set, y returns to its start while x and z stay as moved.
 */
#include "framework/utils/FreezePosition.h"

#include "platform/scene/Transform.h"

namespace Velk::Utils {

void FreezePosition::Awake() { _initialPosition = GetTransform().GetPosition(); }

void FreezePosition::LateUpdate() {
    Platform::Transform& t = GetTransform();
    Platform::Vector3 p = t.GetPosition();
    if (_freezeX) p.x = _initialPosition.x;
    if (_freezeY) p.y = _initialPosition.y;
    if (_freezeZ) p.z = _initialPosition.z;
    t.SetPosition(p);
}

} // namespace Velk::Utils
