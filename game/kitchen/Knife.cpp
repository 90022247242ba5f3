/*
 * Follows the knife from throw to landing. A throw with force sets canStab, and while that is set
 * Update cuts the grab objects around the point every frame. On a collision a station may take the
 * knife, another grab object leaves it flying, and other things, apart from the player, make it
 * stick as a kinematic body. Equip ends the flight, and the delayed Rotate clears the stabbed
 * state.
 */
#include "game/kitchen/Knife.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/audio/AudioObject.h"
#include "game/core/PlayerController.h"
#include "game/core/TriggerObject.h"

NG_TYPE(Knife, GrabObject) {
    t.Field("knifePoint", &Knife::knifePoint);
    t.Field("knifeAudio", &Knife::knifeAudio);
    t.Method("Rotate", &Knife::Rotate);
    t.Method("FixKnife", &Knife::FixKnife);
}

namespace {
constexpr float kCutRadius = 0.15f;
constexpr float kStickDepth = 0.1f;
}  // namespace

void Knife::Throw(bool addForce, bool addTorque) {
    addForceLast = addForce;
    if (addForce) transform().SetLocalEulerAngles(Vector3(0, 0, Random::Range(-5.0f, 5.0f)));
    canStab = addForce;
    // The base throw runs 0.02 seconds later, after the new angles are set. The named call takes
    // no argument, so addForceLast carries the choice over to FixKnife.
    Invoke("FixKnife", 0.02f);
}

void Knife::FixKnife() {
    GrabObject::Throw(addForceLast, false);
    // Frozen rotation keeps the point forward in flight; the constraint is lifted when the knife
    // sticks.
    if (addForceLast)
        if (Rigidbody* rb = getMyRb()) rb->constraints = RigidbodyConstraints::FreezeRotation;
}

void Knife::Equip(Transform* parentTransform, bool resetRot) {
    GrabObject::Equip(parentTransform, resetRot);
    canStab = false;
    Invoke("Rotate", 0.08f);
}

void Knife::Rotate() {
    if (stabbed)
        if (Rigidbody* rb = getMyRb())
            rb->AddTorque(Vector3(0, Random::Range(-180.0f, 180.0f), Random::Range(-180.0f, 180.0f)), ForceMode::Impulse);
    stabbed = false;
}

void Knife::Update() {
    GrabObject::Update();
    if (canStab) CheckForCutObjects();
}

void Knife::CheckForCutObjects() {
    if (!knifePoint) return;
    const int mask = PlayerController::instance ? PlayerController::instance->interactableMask : Physics::AllLayers;
    std::vector<Ref<GrabObject>> hits;
    for (Collider* c : Physics::OverlapSphere(knifePoint->position(), kCutRadius, mask)) {
        GrabObject* g = c ? c->gameObject().GetComponentInParent<GrabObject>() : nullptr;
        if (g && g != this) hits.emplace_back(g);
    }
    // Cutting may destroy or split what was hit, so the list is gathered first.
    for (auto& g : hits)
        if (g) g->Cut();
}

void Knife::OnCollisionEnter(const Collision& collision) {
    GrabObject::OnCollisionEnter(collision);
    Rigidbody* rb = getMyRb();
    PlayerController* player = PlayerController::instance;
    if (!canStab || !rb || rb->isKinematic || isEquiped()) return;
    SceneObject* other = collision.gameObject;
    if (!other || (player && (other == &player->gameObject() || other->GetComponentInParent<PlayerController>()))) return;
    // Cuts once more at the impact, which can fall between two Update checks.
    CheckForCutObjects();
    // Asked before the knife can stick: if the station takes it, the knife is destroyed and
    // nothing below runs.
    if (TriggerObject* station = other->GetComponentInParent<TriggerObject>(); station && station->TakeKnife()) {
        Destroy(&gameObject());
        return;
    }
    // canStab stays set here, so the knife goes on cutting after it hits a grab object.
    if (other->GetComponentInParent<GrabObject>()) return;
    stabbed = true;
    rb->constraints = RigidbodyConstraints::None;
    rb->isKinematic = true;
    canStab = false;
    // Pushes the knife 0.1 units along its own forward direction, so that it sits in the surface
    // and not just against it.
    transform().SetPosition(transform().position() + transform().forward() * kStickDepth);
    if (knifeAudio) knifeAudio->PlayAudioOnThisObject();
}
