/*
 * Two kinds of container that come apart into loose pieces when cut. Both CutVirtual methods hand
 * their pieces to SetLoose, which moves each one under the kitchen's holder, makes it solid and
 * pushes it away from the container's position. The container is hidden at once and destroyed 0.2
 * seconds later, so its pieces have to leave its hierarchy first or they would go with it.
 */
#include "game/kitchen/HotdogPackage.h"

#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/KitchenState.h"

NG_TYPE(HotdogPackage, GrabObject) {
    t.Field("allHotdogs", &HotdogPackage::allHotdogs);
    t.Field("explosionForce", &HotdogPackage::explosionForce);
}

NG_TYPE(ExplodeGrabObj, GrabObject) {
    t.Field("allExplodePieces", &ExplodeGrabObj::allExplodePieces);
    t.Field("explosionForce", &ExplodeGrabObj::explosionForce);
    t.Field("cutParticle", &ExplodeGrabObj::cutParticle);
}

namespace {
void SetCollider(SceneObject& o, bool on) {
    if (Collider* c = o.GetComponent<Collider>()) c->SetEnabled(on);
}

// A piece leaves its container: loose among the grab objects, solid, falling and pushed away.
void SetLoose(GrabObject& piece, const Vector3& from, float force) {
    KitchenState* gm = KitchenState::current;
    Transform* holder = gm && gm->currentGrabObjects ? &gm->currentGrabObjects->transform() : nullptr;
    piece.transform().SetParent(holder, true);
    SetCollider(piece.gameObject(), true);
    if (Rigidbody* rb = piece.getMyRb()) {
        // Has to come before the impulse, because a kinematic body does not respond to forces.
        rb->isKinematic = false;
        rb->useGravity = true;
        rb->AddExplosionForce(force, from, 0, force, ForceMode::Impulse);
    }
}
}  // namespace

void HotdogPackage::CutVirtual() {
    GrabObject::CutVirtual();
    // Switched off before the sausages become solid, so they do not start out inside a solid
    // package.
    SetCollider(gameObject(), false);
    const Vector3 at = transform().position();
    for (auto& sausage : allHotdogs)
        if (sausage) SetLoose(*sausage, at, explosionForce);
    gameObject().SetActive(false);
    Destroy(&gameObject(), 0.2f);
}

void ExplodeGrabObj::CutVirtual() {
    GrabObject::CutVirtual();
    gameObject().SetActive(false);
    SetCollider(gameObject(), false);
    const Vector3 at = transform().position();
    for (auto& piece : allExplodePieces) {
        if (!piece) continue;
        // Sets the piece's own active flag. A piece that sits under the hidden item shows up only
        // once SetLoose has moved it out.
        piece->gameObject().SetActive(true);
        piece->transform().SetRotation(Quaternion::Euler(Random::Range(0.0f, 35.0f), Random::Range(0.0f, 35.0f),
                                                         Random::Range(0.0f, 35.0f)));
        SetLoose(*piece, at, explosionForce);
    }
    if (cutParticle) {
        // Detached so that the effect outlives the item: the item goes after 0.2 seconds, the
        // particles after 2.
        cutParticle->transform().SetParent(nullptr, true);
        cutParticle->Play(true);
        Destroy(&cutParticle->gameObject(), 2);
    }
    PlayBreakSound();
    Destroy(&gameObject(), 0.2f);
}
