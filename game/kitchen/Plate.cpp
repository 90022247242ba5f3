/*
 * Releases what was on a plate when it breaks: renderers listed in allObjectMeshes move to the
 * reaction root, and the grabbable ones among them become loose physics objects that are pushed
 * away.
 */
#include "game/kitchen/Plate.h"

#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Reactions.h"

NG_TYPE(Plate, GrabObject) {}

void Plate::BreakVirtual() {
    Transform* holder = nullptr;
    if (Reactions* rc = Reactions::current)
        if (SceneObject* root = rc->reactionRoot()) holder = &root->transform();
    const Vector3 platePos = transform().position();
    // Everything outlined with the plate outlives it: the plate's own object is destroyed after this.
    for (size_t i = allObjectMeshes.size(); i-- > 0;) {
        Renderer* r = allObjectMeshes[i].get();
        if (!r) continue;
        r->transform().SetParent(holder);
        GrabObject* loose = r->gameObject().GetComponent<GrabObject>();
        // The plate's own pieces and plain visuals are moved to the new parent but get no physics.
        if (!loose || r->gameObject().GetComponent<Plate>()) continue;
        loose->EnableGrabObject();
        if (Rigidbody* rb = loose->getMyRb()) {
            // Undoes any frozen or kinematic state first, since a body held that way would not
            // respond to the push below.
            rb->isKinematic = false;
            rb->useGravity = true;
            rb->constraints = RigidbodyConstraints::None;
            rb->interpolation = RigidbodyInterpolation::Interpolate;
            // A random tilt of up to 35 degrees per axis keeps the pieces from falling in
            // identical poses.
            loose->transform().SetRotation(
                Quaternion::Euler(Random::Range(0.0f, 35.0f), Random::Range(0.0f, 35.0f), Random::Range(0.0f, 35.0f)));
            rb->AddExplosionForce(0.3f, platePos, 0, 0.3f, ForceMode::Impulse);
        }
    }
}
