/*
 * Provides what the hero models share: a root with its effects controller, a blob shadow, a
 * particle holder and two materials. A model calls MakeHero first, since AddShadow needs the
 * controller it returns, and hangs its parts and effects on that controller's object.
 */
#include "content/heroes/HeroParts.h"

#include <utility>

#include "game/player/CharacterFXController.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using Velk::Games::Skarn::CharacterFXController;

Platform::Material& HeroParts::GlowMaterial() {
    // The lambda sets the material up fully within the one-time initialisation, so no caller sees
    // it without its emission.
    static Platform::Material material = [] {
        Platform::Material m("HeroGlow", Platform::ShaderKind::Lit, Platform::Color(1.0f));
        m.SetColor("_EmissionColor", Platform::Color(0.55f, 0.55f, 0.55f, 1.0f));
        return m;
    }();
    return material;
}

Platform::Material& HeroParts::ShadowMaterial() {
    static Platform::Material material = [] {
        Platform::Material m("HeroShadow", Platform::ShaderKind::Unlit, Platform::Color(0.05f, 0.04f, 0.08f, 0.45f));
        // The colour's alpha of 0.45 lets the ground show through, and Unlit keeps the disc
        // equally dark under any light.
        m.SetTransparent(true);
        return m;
    }();
    return material;
}

CharacterFXController* HeroParts::MakeHero(const std::string& name, Platform::GameObject& parent) {
    Platform::GameObject* root = Platform::GameObject::Create(name, &parent.GetTransform());
    // Returns the controller, not the root; the root is reached through GetGameObject.
    return root->AddComponent<CharacterFXController>();
}

// The mesh radius is 0.5, so a scale of twice radiusX gives that radius: 0.2 becomes 0.4 * 0.5 =
// 0.2. The disc is 0.004 thick and centred at 0.004, so it spans y = 0.002 to 0.006. AddPart
// always sets a tint, so the material's own colour is passed as the tint.
Platform::GameObject* HeroParts::AddShadow(CharacterFXController& hero, float radiusX, float radiusZ) {
    // A thin disc a hair above the ground, so it neither flickers against the tile nor floats visibly.
    Platform::GameObject* shadow =
        ModelParts::AddPart(hero.GetGameObject(), "Shadow", Platform::Mesh::Cylinder(0.5f, 0.004f, 16), ShadowMaterial().GetColor(),
                Platform::Vector3(0.0f, 0.004f, 0.0f), Platform::Vector3(0.0f),
                Platform::Vector3(2.0f * radiusX, 1.0f, 2.0f * radiusZ), &ShadowMaterial());
    // The controller keeps one shadow, so a second call would replace the pointer but leave the
    // first disc in the scene.
    hero._shadow = shadow;
    return shadow;
}

Platform::ParticleSystem* HeroParts::AddEffect(Platform::GameObject& parent, const std::string& name,
                                               const Platform::Vector3& position,
                                               const Platform::Vector3& eulerDegrees) {
    Platform::GameObject* holder = Platform::GameObject::Create(name, &parent.GetTransform());
    holder->GetTransform().SetLocalPosition(position);
    holder->GetTransform().SetLocalEulerAngles(eulerDegrees);
    auto* effect = holder->AddComponent<Platform::ParticleSystem>();
    // The effect waits to be played, which leaves the model time to set its rates, sizes and
    // colours after this returns.
    effect->PlayOnAwake = false;
    effect->Looping = true;
    return effect;
}

} // namespace Skarn::Content
