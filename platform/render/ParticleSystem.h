#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Script.h"

namespace Platform {

class Transform;

// A particle effect simulated in world space: particles leave the object's position (within ShapeRadius)
// in a cone of SpreadAngle around the object's up axis, fly with gravity, grow or shrink and change colour
// over their life, and are drawn by the Renderer as soft camera-facing quads.
//
// - Emission: EmissionRate particles per second while playing, plus Bursts at set times of each cycle of
//   Duration seconds. A looping system starts a new cycle after each; a non-looping one stops emitting
//   after one cycle.
// - Play starts emitting (from the start of a cycle; nothing when already playing); Stop ends emission and
//   lets live particles finish; Clear removes live particles at once. Becoming inactive stops and clears.
//   Play and Stop also play and stop the systems on the object's children (Play only the active ones), so
//   one effect can be made of several systems (a flash and its sparks) and started as one.
// - The simulation advances once per frame in Update by the game frame time (Simulate can step it by hand).
// - Memory: the particle store is made once with a fixed capacity; a full system drops new particles, so
//   nothing is allocated while it runs.
// - Randomness: each system has its own small generator, seeded from Platform::Random when it first
//   emits, so a seed reproduces the effects without drawing from the game's sequence every frame.
//
// The authored fields can be changed at any time; they are read as the simulation needs them.
class ParticleSystem final : public Script {
public:
    struct Burst {
        float Time = 0.0f;  // seconds into the cycle, in [0, Duration)
        int Count = 0;
    };
    struct Range {
        float Min = 0.0f;
        float Max = 0.0f;
    };
    struct Particle {
        Vector3 Position{0.0f};
        Vector3 Velocity{0.0f};
        float Age = 0.0f;
        float Lifetime = 1.0f;
        float StartSize = 0.1f;
    };

    static constexpr std::size_t DefaultCapacity = 128;

    explicit ParticleSystem(std::size_t capacity = DefaultCapacity);
    ~ParticleSystem() override;

    // Authored settings.
    float Duration = 1.0f;
    bool Looping = true;
    bool PlayOnAwake = false;         // start playing whenever the object becomes active
    float EmissionRate = 10.0f;       // particles per second while playing
    std::vector<Burst> Bursts;        // set while building; read, never resized, while running
    Range StartLifetime{1.0f, 1.0f};  // seconds, drawn uniformly in [Min, Max]
    Range StartSpeed{1.0f, 1.0f};
    Range StartSize{0.1f, 0.1f};
    float EndSizeScale = 1.0f;        // size at the end of life as a factor of the start size
    Color StartColor{1.0f};
    Color EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    float SpreadAngle = 25.0f;        // half-angle of the emission cone, degrees (0: straight up, 180: all around)
    float ShapeRadius = 0.0f;         // particles start within a sphere of this radius
    Vector3 Gravity{0.0f};            // world-space acceleration

    void Play();
    void Stop();
    void Clear();
    // Emits count particles at once (if there is room), playing or not.
    void Emit(int count);
    // Advances the simulation by dt seconds: ages and moves live particles, then emits.
    void Simulate(float dt);

    bool IsPlaying() const { return _playing; }
    // Still emitting, or any particle alive.
    bool IsAlive() const { return _playing || _count > 0; }
    std::size_t ParticleCount() const { return _count; }
    std::size_t Capacity() const { return _capacity; }
    const Particle* Particles() const { return _particles.get(); }

    // Size and colour of a live particle at its age.
    float SizeOf(const Particle& particle) const;
    Color ColorOf(const Particle& particle) const;

    // Every live particle system, in creation order.
    static const std::vector<ParticleSystem*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    template <class F>
    static void ForEachChildSystem(const Transform& parent, F&& f);
    void EmitBurstsIn(float from, float to);
    float NextRandom();  // uniform in [0, 1]
    float RandomIn(const Range& range);

    std::unique_ptr<Particle[]> _particles;
    std::size_t _capacity;
    std::size_t _count = 0;
    bool _playing = false;
    float _cycleTime = 0.0f;
    float _emissionDebt = 0.0f;  // fractional particles owed by the emission rate
    std::uint32_t _random = 0;   // xorshift state; 0 until seeded
    std::size_t _registrySlot = 0;  // place in the registry of its kind
};

} // namespace Platform
