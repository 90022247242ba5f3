/*
 * Simulates particles on the CPU and registers their settings as content fields. Each frame
 * LateUpdate hands the frame time to Simulate, which first moves, ages and removes the particles
 * in particles_, then advances the emission clock and adds new ones through Emit and SpawnOne.
 * Play, Stop, Pause and Clear change only the flags, the clock or the list, optionally across
 * child systems, and the next Simulate acts on the result. All random draws come from Rand, so a
 * non-zero randomSeed repeats the sequence for the same order of draws.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/SceneObject.h"

// The numbers are the enumerators' own values in ParticleShape, so both lists have to change
// together.
NG_ENUM(ParticleShape, {{"Point", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Cone", 3}, {"Box", 4}});
NG_ENUM(ParticleSpace, {{"Local", 0}, {"World", 1}});

NG_RECORD(ParticleBurst) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
    t.Field("cycles", &ParticleBurst::cycles);
    t.Field("interval", &ParticleBurst::interval);
}

NG_TYPE(ParticleSystem, Behaviour) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startDelay", &ParticleSystem::startDelay);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startRotation", &ParticleSystem::startRotation);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("drag", &ParticleSystem::drag);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("shapeBox", &ParticleSystem::shapeBox);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.Field("randomSeed", &ParticleSystem::randomSeed);
    // Bound to the wrappers without parameters, because a member pointer to Play or Stop does not
    // carry their default arguments.
    t.Method("Play", &ParticleSystem::PlayAll);
    t.Method("Stop", &ParticleSystem::StopAll);
    t.Method("Clear", &ParticleSystem::ClearAll);
}

// A number n becomes the range n to n. On failure v keeps its old value.
bool FieldCodec<ParticleRange, void>::Read(ParticleRange& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number()) {
        v = ParticleRange(j.get<float>());
        return true;
    }
    float f[2];
    if (!reflect_detail::ReadFloats(j, f, 2, 2, ctx, "a number or [min, max]")) return false;
    v = ParticleRange(f[0], f[1]);
    return true;
}

namespace {
uint32_t g_seedCounter = 0;

// Spreads the keys evenly over t from 0 to 1 and blends the two neighbours. With three keys, t =
// 0.75 gives x = 1.5, halfway between keys 1 and 2. At t = 1 the cap on i keeps i + 1 inside the
// list and the blend reaches the last key.
float Keyed(const std::vector<float>& keys, float t) {
    if (keys.empty()) return 1.0f;
    if (keys.size() == 1) return keys[0];
    float x = Mathf::Clamp01(t) * float(keys.size() - 1);
    size_t i = std::min(size_t(x), keys.size() - 2);
    return Mathf::LerpUnclamped(keys[i], keys[i + 1], x - float(i));
}

Color Keyed(const std::vector<Color>& keys, float t) {
    if (keys.empty()) return Color::white;
    if (keys.size() == 1) return keys[0];
    float x = Mathf::Clamp01(t) * float(keys.size() - 1);
    size_t i = std::min(size_t(x), keys.size() - 2);
    return Color::LerpUnclamped(keys[i], keys[i + 1], x - float(i));
}
}  // namespace

template <class F> void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

float ParticleSystem::Rand() {
    // Zero marks an unseeded generator, since the xorshift steps below would turn 0 into 0
    // forever. The counter gives systems without a randomSeed different seeds.
    if (rng_ == 0) rng_ = randomSeed ? randomSeed : (++g_seedCounter) * 2654435761u + 12345u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // 24 bits fit a float exactly, so the result stays below 1.
    return float(rng_ & 0xffffffu) / float(0x1000000);
}

float ParticleSystem::Sample(const ParticleRange& r) { return r.min + (r.max - r.min) * Rand(); }

// Resumes a paused system where it stood, and leaves one that is still emitting alone. Otherwise
// the clock, delay and bursts start over, while live particles and the random sequence carry on.
void ParticleSystem::StartPlaying() {
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    delayLeft_ = startDelay;
    burstsDone_.assign(bursts.size(), 0);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) { ps.StartPlaying(); });
}

// Particles that are not cleared live out their time, because Simulate moves them even when
// playing_ is false. Dropping paused_ makes the next Play a fresh start instead of a resume.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& ps) {
        ps.playing_ = false;
        ps.emitting_ = false;
        ps.paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        if (ps.playing_) ps.paused_ = true;
    });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    // Particles over the limit are dropped, not postponed: Simulate has already taken them off
    // emitCarry_.
    if (int(particles_.size()) >= maxParticles) return;
    auto unitSphere = [&] {
        // A uniform height and a uniform angle give directions spread evenly over the sphere.
        float z = Rand() * 2 - 1, a = Rand() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vector3(r * std::cos(a), z, r * std::sin(a));
    };
    Vector3 pos, dir = Vector3::up;
    switch (shape) {
        case ParticleShape::Point: dir = unitSphere(); break;
        case ParticleShape::Sphere:
            dir = unitSphere();
            // The cube root spreads the points evenly through the volume; a plain factor would
            // crowd them at the centre.
            pos = dir * shapeRadius * std::cbrt(Rand());
            break;
        case ParticleShape::Hemisphere:
            dir = unitSphere();
            dir.y = std::fabs(dir.y);
            pos = dir * shapeRadius * std::cbrt(Rand());
            break;
        case ParticleShape::Cone: {
            float a = Rand() * 6.2831853f, r = std::sqrt(Rand());
            Vector3 radial(std::cos(a) * r, 0, std::sin(a) * r);
            // The tilt grows with the distance from the axis: at 25 degrees a particle on the rim
            // leans 25 degrees and one at the centre goes straight up. The limit of 89 keeps the
            // tangent finite.
            float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            pos = radial * shapeRadius;
            dir = (Vector3::up + radial * spread).normalized();
            break;
        }
        case ParticleShape::Box:
            pos = Vector3((Rand() - 0.5f) * shapeBox.x, (Rand() - 0.5f) * shapeBox.y, (Rand() - 0.5f) * shapeBox.z);
            break;
    }
    Particle p;
    float speed = Sample(startSpeed);
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // The minimum keeps the division by lifetime in Simulate away from zero.
    p.lifetime = std::max(0.001f, Sample(startLifetime));
    p.startSize = Sample(startSize);
    p.size = p.startSize * Keyed(sizeOverLifetime, 0);
    p.rotation = Sample(startRotation);
    p.startColor = startColor;
    p.color = startColor * Keyed(colorOverLifetime, 0);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
    // Local velocities need gravity in the object's axes, so that it still pulls down in the world
    // when the object is turned.
    if (simulationSpace == ParticleSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    // Clamped so that a long step with strong drag stops a particle instead of reversing it.
    float keep = Mathf::Clamp01(1 - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        float life = p.age / p.lifetime;
        p.size = p.startSize * Keyed(sizeOverLifetime, life);
        p.color = p.startColor * Keyed(colorOverLifetime, life);
    }
    // Removed before emission, so that the freed places count towards maxParticles in this same
    // step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_ && emitting_) {
        // The burst list can change during play; added bursts start with none fired.
        burstsDone_.resize(bursts.size(), 0);
        float step = dt;
        // Only the rest of the step emits: with 0.1 s of delay left, a step of 0.3 s emits for 0.2
        // s.
        if (delayLeft_ > 0) {
            float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        while (step > 0 && emitting_) {
            // Cuts the step at the end of the loop. At time 4.9 of 5 a step of 0.3 runs 0.1, wraps
            // and then runs 0.2. A duration of 0 or less means one endless run.
            float span = std::min(step, std::max(0.0f, duration - time_));
            if (duration <= 0) span = step;
            time_ += span;
            step -= span;
            emitCarry_ += rateOverTime * span;
            int n = int(std::floor(emitCarry_ + 1e-4f));  // frame steps add up to whole seconds only roughly
            // The fraction waits for later steps: at rate 10, a span of 0.25 s gives 2.5, so 2
            // particles now and 0.5 carried over.
            emitCarry_ -= float(n);
            Emit(n);
            for (size_t b = 0; b < bursts.size(); ++b) {
                const ParticleBurst& burst = bursts[b];
                while (burstsDone_[b] < std::max(1, burst.cycles)) {
                    float at = burst.time + float(burstsDone_[b]) * burst.interval;
                    // A burst exactly at the end of a span waits for the next one, except at the
                    // end of the loop, where no later span would fire it. Bursts timed after the
                    // duration do not fire.
                    bool due = at < time_ || (duration > 0 && time_ >= duration && at <= duration);
                    if (!due) break;
                    Emit(burst.count);
                    ++burstsDone_[b];
                }
            }
            if (duration > 0 && time_ >= duration) {
                if (looping) {
                    time_ = 0;
                    burstsDone_.assign(bursts.size(), 0);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    // A system that does not loop counts as playing until its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
    Bounds b(transform().position(), Vector3::zero);
    // The first particle replaces the starting box, so the object's own position does not stretch
    // the result. Without particles that zero-sized box is returned.
    bool first = true;
    Matrix4x4 m = transform().localToWorldMatrix();
    for (auto& p : particles_) {
        Vector3 w = simulationSpace == ParticleSpace::Local ? m.MultiplyPoint3x4(p.position) : p.position;
        Vector3 e(p.size, p.size, p.size);
        if (first) {
            b.SetMinMax(w - e, w + e);
            first = false;
        } else {
            b.Encapsulate(w - e);
            b.Encapsulate(w + e);
        }
    }
    return b;
}

void ParticleSystem::Awake() {
    if (!GetComponent<ParticleSystemRenderer>()) gameObject().AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) StartPlaying();
}

void ParticleSystem::OnDisable() {
    // Clearing paused_ too lets OnEnable start afresh rather than resume.
    playing_ = emitting_ = paused_ = false;
    particles_.clear();
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }
