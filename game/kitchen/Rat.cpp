#include "game/kitchen/Rat.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Reactions.h"

NG_TYPE(Rat, GrabObject) {
    t.Field("ratMoveSpeed", &Rat::ratMoveSpeed);
    t.Field("minMaxRotateSpeed", &Rat::minMaxRotateSpeed);
    t.Field("pingPongSpeed", &Rat::pingPongSpeed);
    t.Field("maxAddRotateWhenWallIsHit", &Rat::maxAddRotateWhenWallIsHit);
    t.Field("angleRotate", &Rat::angleRotate);
    t.Method("PlayRatSound", &Rat::PlayRatSound);
}

namespace {
// Mixed into the run's seed: a rat's turns follow --seed without repeating the shared draws.
constexpr uint32_t kTurnsSeed = 0x52A7u;

void Send(const char* id) {
    SendReaction(id);
}

// Rises from 0 to 1 over one unit of t and falls back over the next.
float PingPong(float t) {
    float m = std::fmod(t, 2.0f);
    return m <= 1 ? m : 2 - m;
}
}  // namespace

void Rat::SecondStart() {
    GrabObject::SecondStart();
    turns = RandomStream(Random::seed() ^ kTurnsSeed);
    angleToRotateTo = turns.Range(-360.0f, 360.0f);
    previousPosition = transform().position();
    InvokeRepeating("PlayRatSound", 0.5f, 4);
}

void Rat::PlayRatSound() { Send("RatSound"); }

void Rat::newAngle() { angleToRotateTo = turns.Range(-360.0f, 360.0f); }

float Rat::MapValue(float inputValue) const {
    float v = (1 - inputValue / 3.5f) * maxAddRotateWhenWallIsHit;
    // A quarter itself counts as none, so that a rat at 2.625 or faster gets no extra turn.
    if (v <= maxAddRotateWhenWallIsHit / 4) return 0;
    return Mathf::Min(v, maxAddRotateWhenWallIsHit);
}

void Rat::Update() {
    GrabObject::Update();
    const float dt = Time::deltaTime();
    // A rat in the player's hands only wriggles.
    if (dt <= 0 || isEquiped()) return;
    // The model runs along its negative forward axis.
    const Vector3 from = transform().position();
    Vector3 to = from - transform().forward() * ratMoveSpeed * dt;
    // Counters and walls hold it back where the floor's walkable surface ends.
    Vector3 onMesh;
    if (NavMesh::isBaked() && NavMesh::SamplePosition(from, onMesh, 0.5f)) {
        Vector3 on = NavMesh::MoveAlongSurface(from, to);
        to = Vector3(on.x, from.y, on.z);
    }
    transform().SetPosition(to);

    pingPongValue = PingPong(float(Time::time()) * pingPongSpeed);
    ratRotateSpeed = minMaxRotateSpeed.x + (minMaxRotateSpeed.y - minMaxRotateSpeed.x) * pingPongValue;
    angleRotate = Mathf::MoveTowards(angleRotate, angleToRotateTo, (speedMulti + ratRotateSpeed) * dt);
    if (std::fabs(angleRotate - angleToRotateTo) < 0.5f) newAngle();

    const Vector3 now = transform().position();
    velocity = (now - previousPosition) / dt;
    previousPosition = now;
    speedMulti = MapValue(velocity.magnitude());

    transform().SetPosition(Vector3(Mathf::Clamp(now.x, kMinX, kMaxX), now.y, Mathf::Clamp(now.z, kMinZ, kMaxZ)));
    if (std::isnan(angleRotate)) {
        angleRotate = 0;
        return;
    }
    Vector3 e = transform().eulerAngles();
    transform().SetEulerAngles(Vector3(e.x, angleRotate, e.z));
}

void Rat::CutVirtual() {
    GrabObject::CutVirtual();
    if (cut) return;
    cut = true;
    Send("RatCut");
}
