/*
 * Watches every frame whether the camera sees the object or its marker points, and sends one
 * reaction when the wanted sighting occurs. Update picks a check by `reversed` and `points`; each
 * check ends in the virtual InvokeReaction, which applies the distance and box conditions. A
 * sighting those conditions turn down leaves the scare armed, so the next frame tries again. Once
 * fired, both the flag and the disabled state hold it back until ResetObj.
 */
#include "game/story/JumpScareObject.h"

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/PlayerController.h"
#include "game/flow/GameManager.h"
#include "game/story/ReactionController.h"

NG_TYPE(JumpScareObject, Behaviour) {
    t.Field("reactionName", &JumpScareObject::reactionName);
    t.Field("eventInvoked", &JumpScareObject::eventInvoked);
    t.Field("needsToBeClose", &JumpScareObject::needsToBeClose);
    t.Field("closeDistance", &JumpScareObject::closeDistance);
    t.Field("checkPointColliders", &JumpScareObject::checkPointColliders);
    t.Field("reversed", &JumpScareObject::reversed);
    t.Field("hasToBeInTheBox", &JumpScareObject::hasToBeInTheBox);
    t.Field("boxOffset", &JumpScareObject::boxOffset);
    t.Field("boxSize", &JumpScareObject::boxSize);
    t.Field("points", &JumpScareObject::points);
    t.Method("ResetObj", &JumpScareObject::ResetObj);
    t.Method("InvokeReaction", &JumpScareObject::InvokeReaction);
    t.Method("OnScareDialogDone", &JumpScareObject::OnScareDialogDone);
}

namespace {
// The first collider a ray from the camera towards `target` meets belongs to `owner`.
bool RayReaches(const Camera& camera, const Vector3& target, const SceneObject& owner, int mask) {
    // The ray has no length limit and runs on past the target, so what counts is whose collider it
    // meets first. Only a collider on `owner` itself matches, not one on a child object.
    const Vector3 from = camera.transform().position();
    RaycastHit hit;
    if (!Physics::Raycast(from, (target - from).normalized(), hit, Physics::Infinity, mask)) return false;
    return hit.collider && &hit.collider->gameObject() == &owner;
}
}  // namespace

// A point behind the camera can still project into the 0 to 1 square, which is why depth is tested
// too. The screen edges count as inside: x = 1 passes, x = 1.01 does not.
bool JumpScareObject::InView(Vector3 v) { return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; }

void JumpScareObject::Update() {
    if (eventInvoked) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Vector3 v = camera->WorldToViewportPoint(transform().position());
    // Without points the object's own position and collider decide; with points only the points
    // do, and `v` has no influence.
    if (!reversed && points.empty()) CheckNormalHit(v);
    else if (!reversed) CheckReverse(v, true);
    else if (!points.empty()) CheckReverse(v, false);
    else if (InView(v)) InvokeReaction(true);
}

void JumpScareObject::CheckNormalHit(Vector3 vpPos) {
    const Camera* camera = Camera::main();
    if (!camera || !InView(vpPos)) return;
    if (RayReaches(*camera, transform().position(), gameObject(), Physics::AllLayers)) InvokeReaction(true);
}

bool JumpScareObject::PointSeen(const Camera& camera, Transform& point) const {
    if (!InView(camera.WorldToViewportPoint(point.position()))) return false;
    if (!checkPointColliders) return true;
    // The mask picks the layers that can block or receive the ray. Without a game manager every
    // layer takes part.
    const int mask = GameManager::instance ? GameManager::instance->jumpScareObjectMask : Physics::AllLayers;
    return RayReaches(camera, point.position(), point.gameObject(), mask);
}

// One seen point settles the answer, so the loop stops there. With three points of which one is
// seen, anySeen is true: a normal scare fires and a reversed one keeps waiting. Points whose
// object no longer exists are skipped and count as unseen.
void JumpScareObject::CheckReverse(Vector3, bool checkNormal) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    bool anySeen = false;
    for (const Ref<Transform>& p : points)
        if (Transform* t = p.get(); t && PointSeen(*camera, *t)) {
            anySeen = true;
            break;
        }
    if (anySeen == checkNormal) InvokeReaction(true);
}

void JumpScareObject::InvokeReaction(bool) {
    if (needsToBeClose) {
        const PlayerController* player = PlayerController::instance;
        // A player exactly at closeDistance still counts as close: with 4, a distance of 4.0
        // passes and 4.1 does not. With no player the condition fails.
        if (!player || Vector3::Distance(transform().position(), player->transform().position()) > closeDistance) return;
    }
    if (hasToBeInTheBox) {
        const int mask = GameManager::instance ? GameManager::instance->playerMask : 0;
        // The overlap test takes half extents, so a boxSize of 1 reaches 0.5 to each side of the
        // centre. The box stays aligned to the world axes however the object is turned, and
        // boxOffset is not rotated either.
        if (Physics::OverlapBox(transform().position() + boxOffset, boxSize * 0.5f, Quaternion::identity(), mask).empty()) return;
    }
    if (ReactionController::instance) ReactionController::instance->InvokeReaction(reactionName);
    eventInvoked = true;
    SetEnabled(false);
}

void JumpScareObject::ResetObj() {
    eventInvoked = false;
    SetEnabled(true);
}
