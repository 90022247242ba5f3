#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/scene/Behaviour.h"

class LoadContext;
class CopyContext;
template <class T, class> struct FieldCodec;

// A value drawn uniformly between `min` and `max` for each new particle (content: a number or
// [min, max]).
struct ParticleRange {
    float min = 0, max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float a, float b) : min(a), max(b) {}
};

template <> struct FieldCodec<ParticleRange, void> {
    static bool Read(ParticleRange& v, const nlohmann::json& j, LoadContext& ctx);
    static void Copy(ParticleRange& d, const ParticleRange& s, CopyContext&) { d = s; }
};

// `count` particles at `time` seconds into each loop, `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// Particles simulated on the CPU and drawn as camera-facing quads by the ParticleSystemRenderer
// on the same object (added when missing). Cone and hemisphere shapes emit along the object's up.
class ParticleSystem : public Behaviour {
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    ParticleRange startLifetime{5};
    ParticleRange startSpeed{5};
    ParticleRange startSize{1};
    ParticleRange startRotation{0};  // degrees
    Color startColor = Color::white;
    float gravityModifier = 0;
    float drag = 0;  // fraction of speed lost per second
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;   // cone half angle, degrees
    float shapeRadius = 1;
    Vector3 shapeBox = Vector3::one;
    // Multipliers of the start size and colour over a particle's life, evenly spaced keys (empty: constant).
    std::vector<float> sizeOverLifetime;
    std::vector<Color> colorOverLifetime;
    uint32_t randomSeed = 0;  // 0: a different sequence for every system

    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float age = 0, lifetime = 1;
        float startSize = 1, size = 1;
        float rotation = 0;
        Color startColor = Color::white, color = Color::white;
    };

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Emit(int count);
    // The same for calls bound in content: this system and its children.
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void ClearAll() { Clear(true); }
    // Advances the simulation by `dt` seconds (the system does it itself every frame).
    void Simulate(float dt);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // World-space box around the live particles.
    Bounds bounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    template <class F> void ForTree(bool withChildren, F&& f);
    float Rand();
    float Sample(const ParticleRange& r);
    void SpawnOne();
    void StartPlaying();

    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false, emitting_ = false;
    float time_ = 0, emitCarry_ = 0, delayLeft_ = 0;
    std::vector<int> burstsDone_;
    uint32_t rng_ = 0;
};
