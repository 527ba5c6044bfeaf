#pragma once
#include <memory>
#include <string>

#include "content/common/ModelParts.h"
#include "platform/math/Math.h"
#include "platform/render/Color.h"

namespace Platform {
class GameObject;
class Material;
class Mesh;
class ParticleSystem;
}
namespace Velk::Games::Skarn {
class CharacterFXController;
}

namespace Skarn::Content {

// The pieces the hero models are made of. A hero is a root object (its name is the hero's shop name)
// carrying a CharacterFXController; its parts are child objects with a primitive mesh, each tinted by a
// colour override of a shared material, so all heroes batch on three materials.
//
// Model conventions: about 0.6 units tall, standing on y = 0, facing +x (the run's direction).
class HeroParts {
public:
    // Shared materials; they live as long as the app (renderers point at them).
    static Platform::Material& GlowMaterial();    // lit with a bright emission: eyes, lamps
    static Platform::Material& ShadowMaterial();  // unlit, dark and half transparent

    // A hero root named `name` under parent, with its CharacterFXController.
    static Velk::Games::Skarn::CharacterFXController* MakeHero(const std::string& name,
                                                               Platform::GameObject& parent);


    // The hero's shadow: a flat dark disc of radiusX by radiusZ just above the ground, set as the
    // controller's shadow.
    static Platform::GameObject* AddShadow(Velk::Games::Skarn::CharacterFXController& hero, float radiusX,
                                           float radiusZ);

    // An empty child holding a particle effect that emits along the child's up axis. An emitter turned
    // with euler (0, 0, 90) sends its particles behind the runner (-x), which reads as a trail because the
    // runner stands still while the world moves under it. Stopped until the controller plays it.
    static Platform::ParticleSystem* AddEffect(Platform::GameObject& parent, const std::string& name,
                                               const Platform::Vector3& position,
                                               const Platform::Vector3& eulerDegrees);
};

} // namespace Skarn::Content
