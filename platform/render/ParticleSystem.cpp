#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {
constexpr float kTau = 6.283185307179586f;

ComponentRegistry<ParticleSystem>& Registry() {
    // Never destroyed: components freed by the engine's own teardown at exit may still leave it.
    static auto* registry = new ComponentRegistry<ParticleSystem>();
    return *registry;
}

// Any unit vector perpendicular to axis.
Vector3 Perpendicular(const Vector3& axis) {
    const Vector3 other = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(axis, other));
}
} // namespace

ParticleSystem::ParticleSystem(std::size_t capacity)
    : _particles(std::make_unique<Particle[]>(capacity)), _capacity(capacity) {
    Registry().Add(this, _registrySlot);
}

ParticleSystem::~ParticleSystem() { Registry().Remove(this, _registrySlot); }

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry().Items(); }

void ParticleSystem::Play() {
    ForEachChildSystem(GetTransform(), [](ParticleSystem& child) {
        if (child.GetGameObject().IsActiveInHierarchy()) child.Play();
    });
    if (_playing) return;
    _playing = true;
    _cycleTime = 0.0f;
    _emissionDebt = 0.0f;
}

void ParticleSystem::Stop() {
    ForEachChildSystem(GetTransform(), [](ParticleSystem& child) { child.Stop(); });
    _playing = false;
}

template <class F>
void ParticleSystem::ForEachChildSystem(const Transform& parent, F&& f) {
    // The nearest system down each branch plays its own children in turn.
    for (Transform* child : parent.Children()) {
        if (auto* system = child->GetGameObject().GetComponent<ParticleSystem>()) {
            f(*system);
        } else {
            ForEachChildSystem(*child, f);
        }
    }
}

void ParticleSystem::Clear() { _count = 0; }

void ParticleSystem::OnEnable() {
    if (PlayOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Age and move; a dead particle is replaced by the last one, so the live ones stay packed.
    for (std::size_t i = 0; i < _count;) {
        Particle& p = _particles[i];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            p = _particles[--_count];
            continue;
        }
        p.Velocity += Gravity * dt;
        p.Position += p.Velocity * dt;
        ++i;
    }
    if (!_playing) return;

    if (Duration <= 0.0f) {
        // A cycle of no length is one instant: its bursts fire once, when playing starts.
        if (_cycleTime == 0.0f) EmitBurstsIn(-1.0f, 1.0f);
        _cycleTime = 1.0f;
        if (!Looping) _playing = false;
    } else {
        // Bursts fire when the cycle time passes them, [from, to); a long step can cross several cycles.
        float from = _cycleTime;
        float to = _cycleTime + dt;
        while (_playing && to >= Duration) {
            EmitBurstsIn(from, Duration);
            from = 0.0f;
            to -= Duration;
            if (!Looping) _playing = false;
        }
        if (_playing) EmitBurstsIn(from, to);
        _cycleTime = to;
    }

    _emissionDebt += std::max(EmissionRate, 0.0f) * dt;
    const int owed = static_cast<int>(_emissionDebt);
    _emissionDebt -= static_cast<float>(owed);
    Emit(owed);
}

void ParticleSystem::EmitBurstsIn(float from, float to) {
    for (const Burst& burst : Bursts) {
        if (burst.Time >= from && burst.Time < to) Emit(burst.Count);
    }
}

void ParticleSystem::EmitOne() {
    if (_count >= _capacity) return;
    const Transform& transform = GetTransform();
    Particle& p = _particles[_count++];

    // Particles are drawn only, so their directions may use the C library's trigonometry (their draws
    // come from the system's own generator, seeded once from Platform::Random).
    // A direction in the cone: cos of the angle to the axis uniform in [cos(spread), 1] spreads them evenly.
    const Vector3 axis = glm::normalize(transform.Up());
    const float spread = std::clamp(SpreadAngle, 0.0f, 180.0f) * Math::Deg2Rad;
    const float cosTheta = 1.0f - NextRandom() * (1.0f - std::cos(spread));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = kTau * NextRandom();
    const Vector3 u = Perpendicular(axis);
    const Vector3 v = glm::cross(axis, u);
    const Vector3 direction = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;

    Vector3 offset{0.0f};
    if (ShapeRadius > 0.0f) {
        offset = Vector3(NextRandom() * 2.0f - 1.0f, NextRandom() * 2.0f - 1.0f, NextRandom() * 2.0f - 1.0f) *
                 ShapeRadius;
    }
    p.Position = transform.GetPosition() + offset;
    p.Velocity = direction * RandomIn(StartSpeed);
    p.Age = 0.0f;
    p.Lifetime = std::max(RandomIn(StartLifetime), 1e-4f);
    p.StartSize = RandomIn(StartSize);
}

float ParticleSystem::NextRandom() {
    if (_random == 0) {
        _random = static_cast<std::uint32_t>(Random::Range(1, 0x7fffffff));
    }
    // xorshift32
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    return static_cast<float>(_random >> 8) * (1.0f / 16777215.0f);
}

float ParticleSystem::RandomIn(const Range& range) {
    return range.Min + (range.Max - range.Min) * NextRandom();
}

float ParticleSystem::SizeOf(const Particle& particle) const {
    const float t = particle.Age / particle.Lifetime;
    return particle.StartSize * (1.0f + (EndSizeScale - 1.0f) * t);
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    const float t = particle.Age / particle.Lifetime;
    return StartColor + (EndColor - StartColor) * t;
}

} // namespace Platform
