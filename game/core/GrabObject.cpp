/*
 * Gives an object its life in the player's hands: picked up, carried, thrown, placed, cut or
 * broken. A press asks the player to equip it; Equip then either hangs the body on the hands,
 * where FixedUpdate steers it by velocity, or parents it to a place, where two tasks slide and
 * turn it into position. Throw ends the carrying and restores mass, gravity and layer. The equiped
 * flag and the saved defaultMass tie these steps together, and the collision code reads the flag
 * too. A loose object remembers where it last rested, so it can return there after falling out of
 * the world.
 */
#include "game/core/GrabObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioObject.h"
#include "game/core/KitchenState.h"
#include "game/core/PlayerController.h"
#include "game/core/TriggerObject.h"

NG_TYPE(GrabObject, Interactable) {
    t.Field("grabObjectID", &GrabObject::grabObjectID);
    t.Field("throwForce", &GrabObject::throwForce);
    t.Field("breakable", &GrabObject::breakable);
    t.Field("breakVelocity", &GrabObject::breakVelocity);
    t.Field("localPosOffset", &GrabObject::localPosOffset);
    t.Field("localRotOffset", &GrabObject::localRotOffset);
    t.Field("breakParticle", &GrabObject::breakParticle);
    t.Field("breakSound", &GrabObject::breakSound);
    t.Field("stinkyParticle", &GrabObject::stinkyParticle);
    t.Field("additions", &GrabObject::additions);
    t.Method("CutVirtual", &GrabObject::CutVirtual);
    t.Method("BreakVirtual", &GrabObject::BreakVirtual);
    t.Method("ActivateAfterAnim", &GrabObject::ActivateAfterAnim);
    t.Method("EnableGrabObject", &GrabObject::EnableGrabObject);
    t.Method("DisableGrabObject", &GrabObject::DisableGrabObject);
    t.Method("ResetScale", &GrabObject::ResetScale);
    t.Method("InstantEquip", &GrabObject::InstantEquip);
    t.Method("SetupObject", &GrabObject::SetupObject);
    t.Method("SetHelpLettuceObj", &GrabObject::SetHelpLettuceObj);
    t.Method("Cut", &GrabObject::Cut);
    t.Method("Break", &GrabObject::Break);
    t.Method("PlayBreakSound", &GrabObject::PlayBreakSound);
    t.Method("SetStinky", &GrabObject::SetStinky);
    t.Method("StartStinky", &GrabObject::StartStinky);
    t.Method("StopStinky", &GrabObject::StopStinky);
    t.Method("SetStinkyInvoke", &GrabObject::SetStinkyInvoke);
    t.Method("FreezeObj", &GrabObject::FreezeObj);
    t.Method("getMyRb", &GrabObject::getMyRb);
}

namespace {
constexpr float kFollowGain = 700;
constexpr float kHeldMass = 0.01f;
constexpr float kSlideSeconds = 0.15f;
constexpr float kTurnSeconds = 0.25f;
constexpr float kDropSoundSpeed = 0.35f;

// Whether `o` catches a breakable that hits it (see TriggerObject::catchesBreakables).
bool CatchesBreakables(const SceneObject* o) {
    if (!o) return false;
    for (TriggerObject* t : o->GetComponents<TriggerObject>())
        if (t->catchesBreakables()) return true;
    return false;
}

// Gives the shortest signed turn in degrees, above -180 and up to 180. From 350 to 10, fmod gives
// -340 and adding 360 makes it 20; from 10 to 350, the 340 becomes -20.
float WrapDelta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}
}  // namespace

// Turns each axis the short way on its own. The result is not wrapped: halfway from 350 to 10 is
// 360.
Vector3 GrabObject::AngleLerp(Vector3 StartAngle, Vector3 FinishAngle, float t) {
    t = Mathf::Clamp01(t);
    return {StartAngle.x + WrapDelta(StartAngle.x, FinishAngle.x) * t,
            StartAngle.y + WrapDelta(StartAngle.y, FinishAngle.y) * t,
            StartAngle.z + WrapDelta(StartAngle.z, FinishAngle.z) * t};
}

void GrabObject::SecondStart() {
    Interactable::SecondStart();
    // InstantEquip may already have run the setup. A second run would take the current scale and
    // position as the starting ones.
    if (!started) SetupObject();
}

void GrabObject::SetupObject() {
    started = true;
    Vector3 scale = transform().localScale();
    // An object that starts shrunk to almost nothing would be returned to that size by ResetScale,
    // so an x scale below 0.05 is replaced by full size.
    localStartScale = scale.x < 0.05f ? Vector3::one : scale;
    safePosition = transform().position();
    myRb = GetComponent<Rigidbody>();
    if (PlayerController* player = PlayerController::instance) grabObjTransform = player->grabHolder.get();
    GetChildMeshes();
}

float GrabObject::unheldMass() {
    // While the object is held, the body carries the tiny kHeldMass, so the real mass has to come
    // from defaultMass.
    if (equiped) return defaultMass;
    Rigidbody* rb = getMyRb();
    return rb ? rb->mass : 0;
}

// Looks the body up on first need, so it also works before SetupObject has run. The result is null
// when the object has none.
Rigidbody* GrabObject::getMyRb() {
    if (!myRb) myRb = GetComponent<Rigidbody>();
    return myRb.get();
}

void GrabObject::PressVirtual() {
    PlayerController* player = PlayerController::instance;
    if (!player) return;
    // Carrying is done by the physics body; one without it would hang in the hands forever.
    if (!getMyRb()) {
        Debug::LogWarning("GrabObject " + gameObject().Path() + " has no Rigidbody and cannot be picked up");
        return;
    }
    player->EquipGrabObj(this);
}

void GrabObject::InstantEquip() {
    // May be called on an object that has not been through SecondStart yet, so the setup is made
    // up for here.
    if (!started) SetupObject();
    if (canInteract) PressVirtual();
}

// A set handle alone is not enough: a task can be stopped from outside without clearing it, so the
// scheduler is asked as well.
bool GrabObject::isMovingIntoPlace() const {
    const TaskScheduler& s = TaskScheduler::Get();
    return (movingToPos && s.IsRunning(movingToPos)) || (rotatingToPos && s.IsRunning(rotatingToPos));
}

void GrabObject::StopPlacementTasks() {
    if (rotatingToPos) TaskScheduler::Get().Stop(rotatingToPos);
    if (movingToPos) TaskScheduler::Get().Stop(movingToPos);
    rotatingToPos = {};
    movingToPos = {};
}

TaskHandle GrabObject::StartPlacementTask(Task task) {
    // The player owns the slide and the turn, so that a station that disables or swaps this
    // object's components does not cut them short.
    if (PlayerController* player = PlayerController::instance) return player->StartTask(std::move(task));
    return StartTask(std::move(task));
}

// With resetRot false the object is carried by the hands; with true it is moved onto
// parentTransform. Older placement tasks are stopped first, since they would keep writing local
// positions and angles under the new parent.
void GrabObject::Equip(Transform* parentTransform, bool resetRot) {
    StopPlacementTasks();
    Rigidbody* rb = getMyRb();
    if (!rb) return;
    rb->useGravity = false;
    if (!resetRot) {
        if (!grabObjTransform && PlayerController::instance) grabObjTransform = PlayerController::instance->grabHolder.get();
        transform().SetParent(grabObjTransform ? grabObjTransform.get() : parentTransform, true);
        rb->constraints = RigidbodyConstraints::None;
        rb->isKinematic = false;
        equiped = true;
        rb->interpolation = RigidbodyInterpolation::None;
        gameObject().SetLayer(kHeldLayer);
        // The real mass must be saved before the held mass replaces it, because Throw and
        // unheldMass restore or report it from defaultMass.
        defaultMass = rb->mass;
        rb->mass = kHeldMass;
    } else {
        // Keeping the world pose leaves the object where it is seen now, and the two tasks then
        // bring it to its local offsets.
        transform().SetParent(parentTransform, true);
        rb->constraints = RigidbodyConstraints::FreezeAll;
        rotatingToPos = StartPlacementTask(resetRotation());
        movingToPos = StartPlacementTask(resetPosition());
    }
}

void GrabObject::FixedUpdate() {
    Rigidbody* rb = getMyRb();
    if (!rb) return;
    if (!equiped) {
        KeepInTheWorld(rb);
        return;
    }
    if (!grabObjTransform) return;
    const Transform& hold = *grabObjTransform;
    Vector3 target = hold.position() + hold.right() * dragOffset.x + hold.up() * dragOffset.y;
    // The velocity grows with the distance to the hold point, so the body closes in on it while
    // still colliding on the way. With a physics step of 0.02 seconds the factor is 700 * 0.02 =
    // 14, so a gap of 0.1 units gives a speed of 1.4.
    rb->SetVelocity((target - transform().position()) * kFollowGain * Time::fixedDeltaTime());
}

void GrabObject::KeepInTheWorld(Rigidbody* rb) {
    // Stacked and placed objects ride on what holds them.
    if (rb->isKinematic) return;
    Vector3 p = transform().position();
    if (p.y >= kLostBelowY) {
        // Still for a while, not just at the top of a throw or where code has just put it: it
        // lies on something.
        const bool still = rb->velocity().sqrMagnitude() < 0.01f && (p - lastStepPosition).sqrMagnitude() < 1e-6f;
        // The count starts again with any movement, so a place becomes the safe position only
        // after 0.3 seconds of rest, about 15 steps of 0.02 seconds. The limits are squared: a
        // speed of 0.1 and a shift of 0.001 per step.
        stillFor = still ? stillFor + Time::fixedDeltaTime() : 0;
        lastStepPosition = p;
        if (started && stillFor >= 0.3f) safePosition = p;
        return;
    }
    Debug::Log("Returned " + gameObject().name + " that fell below the floor");
    // The speed of the fall is removed first, or the object would arrive at its safe position
    // still racing downwards.
    rb->SetVelocity(Vector3::zero);
    rb->SetAngularVelocity(Vector3::zero);
    transform().SetPosition(safePosition);
}

void GrabObject::Throw(bool addForce, bool addTorque) {
    equiped = false;
    Rigidbody* rb = getMyRb();
    // The mass has to be back before the impulses below. An impulse changes speed by its size
    // divided by the mass, so at the held mass of 0.01 a 1 kg object would fly off a hundred times
    // too fast.
    if (rb) rb->mass = defaultMass;

    KitchenState* gm = KitchenState::current;
    SceneObject* looseParent = gm ? gm->currentGrabObjects.get() : nullptr;
    // The object keeps its world pose and goes under the kitchen's loose objects, or to the scene
    // root when there is no kitchen.
    transform().SetParent(looseParent ? &looseParent->transform() : nullptr, true);
    if (rb) {
        rb->constraints = RigidbodyConstraints::None;
        rb->useGravity = true;
        rb->interpolation = RigidbodyInterpolation::Interpolate;
    }

    PlayerController* player = PlayerController::instance;
    Camera* cam = player ? player->mainCamera.get() : nullptr;
    if (rb && cam) {
        const Transform& view = cam->transform();
        if (addForce) {
            rb->AddForce(view.forward() * throwForce * 0.02f, ForceMode::Impulse);
            if (addTorque) {
                // A random roll of up to half the throw force either way is added to the forward
                // tumble, so throws do not all spin alike.
                float r = Random::Range(-0.5f * throwForce, 0.5f * throwForce);
                rb->AddTorque((view.forward() * r + view.right() * throwForce) * 0.02f, ForceMode::Impulse);
            }
        } else {
            // A plain drop takes its push from the current mouse movement: swinging the view
            // tosses the object that way, and a still mouse lets it fall straight down. The
            // addTorque argument has no effect on this path.
            float mx = player->mouseX, my = player->mouseY;
            rb->AddForce((view.right() * mx * dropSpeed + view.up() * my * dropSpeed * 1.3f) / 55.0f, ForceMode::Impulse);
            rb->AddTorque((view.right() * my * dropSpeed - view.forward() * mx * dropSpeed) / 55.0f, ForceMode::Impulse);
        }
    }
    gameObject().SetLayer(kInteractableLayer);
}

// Interaction goes off first, so the object cannot be picked up again while it slides into place.
// Equip then starts the slide and the turn.
void GrabObject::SetOnPlace(Transform* placeTransform, GrabObject* otherGrabObj, bool setParentOfGrabObj) {
    DisableGrabObject();
    SetMeshesLayer(kDefaultLayer);
    Equip(placeTransform, true);
    if (setParentOfGrabObj && otherGrabObj) transform().SetParent(&otherGrabObj->transform(), true);
    // Comes after the parenting, because keeping the world pose under a scaled parent changes the
    // local scale.
    ResetScale();
    if (Rigidbody* rb = getMyRb()) {
        rb->useGravity = false;
        rb->interpolation = RigidbodyInterpolation::None;
        // A kinematic body is no longer moved by forces, and KeepInTheWorld leaves it alone.
        rb->isKinematic = true;
        rb->constraints = RigidbodyConstraints::FreezeAll;
    }
}

// The flag and the collider are switched together here and in DisableGrabObject, so a disabled
// object takes neither presses nor contacts.
void GrabObject::EnableGrabObject() {
    canInteract = true;
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(true);
}

void GrabObject::DisableGrabObject() {
    canInteract = false;
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
}

void GrabObject::ResetScale() { transform().SetLocalScale(localStartScale); }

// This object takes the place of the grab object at the end of resetPosition, which shows the one
// and hides the other.
void GrabObject::SetHelpLettuceObj(SceneObject* newHelpObj) { lettuceHelpObj = newHelpObj; }

Task GrabObject::resetPosition() {
    // The object can be destroyed while the task waits, so everything after a wait goes through
    // this reference and only once it has been checked.
    Ref<GrabObject> self(this);
    Vector3 start = transform().localPosition();
    Vector3 end = localPosOffset;
    float elapsed = 0;
    if (AudioController* audio = AudioController::instance) audio->SpawnCombineSoundAtPos(transform().position());
    while (elapsed <= kSlideSeconds) {
        self->transform().SetLocalPosition(Vector3::Lerp(start, end, Mathf::Clamp01(elapsed / kSlideSeconds)));
        elapsed += Time::deltaTime();
        co_await NextFrame();
        if (!self) co_return;
    }
    // The last step of the loop usually falls short of the full 0.15 seconds, so the exact end
    // position is set here.
    self->transform().SetLocalPosition(end);
    self->movingToPos = {};
    if (SceneObject* helper = self->lettuceHelpObj.get()) {
        // The turn takes 0.25 seconds and the slide only 0.15, so it is normally still running.
        // The player may own that task, so hiding this object would not end it.
        if (self->rotatingToPos) TaskScheduler::Get().Stop(self->rotatingToPos);
        self->rotatingToPos = {};
        helper->SetActive(true);
        self->gameObject().SetActive(false);
    }
}

Task GrabObject::resetRotation() {
    Ref<GrabObject> self(this);
    Vector3 start = transform().localEulerAngles();
    Vector3 end = localRotOffset;
    float elapsed = 0;
    while (elapsed <= kTurnSeconds) {
        self->transform().SetLocalEulerAngles(AngleLerp(start, end, elapsed / kTurnSeconds));
        elapsed += Time::deltaTime();
        co_await NextFrame();
        if (!self) co_return;
    }
    self->transform().SetLocalEulerAngles(end);
    self->rotatingToPos = {};
    // The handle is already cleared, so this pause no longer counts as moving into place. The
    // angles are then written once more, which undoes any turn the object got in the meantime.
    co_await WaitForSeconds(0.1f);
    if (!self) co_return;
    self->transform().SetLocalEulerAngles(end);
}

// A hit hard enough to break is handled first and ends the method even when the object is caught
// or breaking is off, so it makes no drop sound. Held objects and ones still moving into place do
// not break.
void GrabObject::OnCollisionEnter(const Collision& collision) {
    float speed = collision.impactVelocity.magnitude();
    SceneObject* other = collision.gameObject;
    if (speed > breakVelocity && breakable && !isMovingIntoPlace() && !equiped) {
        KitchenState* gm = KitchenState::current;
        // Without a kitchen state, breaking counts as switched on.
        bool breakingOn = gm ? gm->canBreakStuff : true;
        if (!CatchesBreakables(other) && (breakingOn || breaksWhileBreakingIsOff())) Break();
        return;
    }
    if (isMovingIntoPlace()) return;
    if (speed > kDropSoundSpeed && !(other && other->GetComponent<TriggerObject>())) {
        // The speed is scaled down for the sound: a hit at 6.5 passes 0.5.
        if (AudioController* audio = AudioController::instance) audio->SpawnDropSound(transform().position(), speed / 13.0f);
    }
}

// The particle effect is detached before the object is destroyed, or it would vanish with it; it
// then gets two seconds to play out. BreakVirtual runs while the object still exists, so an
// override can use its state.
void GrabObject::Break() {
    if (ParticleSystem* particle = breakParticle.get()) {
        SceneObject& effect = particle->gameObject();
        effect.SetLayer(kDefaultLayer);
        particle->Play(true);
        effect.transform().SetParent(nullptr, true);
        Destroy(&effect, 2);
        PlayBreakSound();
    }
    BreakVirtual();
    Destroy(&gameObject());
}

void GrabObject::PlayBreakSound() {
    AudioObject* sound = breakSound.get();
    if (!sound) return;
    // Detached for the same reason as the particle: a child would be destroyed together with the
    // object and cut the sound short.
    sound->transform().SetParent(nullptr, true);
    sound->PlayAudioOnThisObject();
    Destroy(&sound->gameObject(), 2);
}

// Works once per object. One with a break particle is used up by the cut and goes through Break;
// one without stays in the scene after CutVirtual.
void GrabObject::Cut() {
    if (alreadyCut) return;
    alreadyCut = true;
    CutVirtual();
    if (breakParticle) Break();
}

// The list may hold the same id several times, which GetNumberOfAddition counts. Adding 3 twice
// gives a count of 2, but with checkContain the second call changes nothing.
void GrabObject::AddAddition(int additionID, bool checkContain) {
    if (checkContain && HasAddition(additionID)) return;
    additions.push_back(additionID);
}

int GrabObject::GetNumberOfAddition(int additionID) const {
    return int(std::count(additions.begin(), additions.end(), additionID));
}

int GrabObject::NumberOfAddition(int tempAdd) const { return GetNumberOfAddition(tempAdd); }

bool GrabObject::HasAddition(int additionID) const {
    return std::find(additions.begin(), additions.end(), additionID) != additions.end();
}

void GrabObject::StartStinky() {
    // An effect that is already active means the object has begun to smell, so no second timer is
    // started.
    if (!stinkyParticle || stinkyParticle->gameObject().activeSelf()) return;
    KitchenState* gm = KitchenState::current;
    bool quick = gm && gm->isEndlessOrRelaxMode();
    // The method is found by its name, so this text must match the one registered in the type
    // description above.
    Invoke("SetStinkyInvoke", quick ? 60.0f : 120.0f);
}

void GrabObject::SetStinkyInvoke() { SetStinky(true); }

// When the kitchen forbids rotting, neither the flag nor the effect changes. With withEffect false
// the object becomes stinky without showing it.
void GrabObject::SetStinky(bool withEffect) {
    KitchenState* gm = KitchenState::current;
    if (gm && !gm->canRotStuff) return;
    if (withEffect && stinkyParticle) stinkyParticle->gameObject().SetActive(true);
    stinky = true;
}

// Also cancels a timer that has not run out yet. Leaving early without a particle loses nothing,
// as StartStinky sets no timer then. The stinky flag keeps its value.
void GrabObject::StopStinky() {
    if (!stinkyParticle) return;
    stinkyParticle->Stop();
    CancelInvoke();
}

// Only gravity is switched off; velocity and constraints stay as they are.
void GrabObject::FreezeObj() {
    if (Rigidbody* rb = getMyRb()) rb->useGravity = false;
}
