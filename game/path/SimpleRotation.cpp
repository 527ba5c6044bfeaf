#include "game/path/SimpleRotation.h"

#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/scene/Transform.h"

void SimpleRotation::Update() {
    Platform::Transform& t = GetTransform();
    t.Rotate(Platform::Vector3(0.0f, 1.0f, 0.0f), Speed * Platform::Time::DeltaTime(), Platform::Space::Self);
    if (t.GetLocalEulerAngles().y > MaxY) t.SetLocalRotation(Platform::Math::Euler(0.0f, MinY, 0.0f));
}
