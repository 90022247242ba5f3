/*
 * Turns a cabinet door between a shut and an open angle with coroutines. A press reaches
 * ToggleDoor, which restarts ToggleDoorAnim; that flips doorOpened, or rattles a locked door, and
 * lets TurnTo do the movement. UnlockALittle clears the lock and opens the door by a crack.
 * startRot and endRot, taken in SecondStart, are the angles the animations share.
 */
#include "game/kitchen/CabinetDoor.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/audio/AudioObject.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"

NG_ENUM_NAMED(CabinetDoor::Coordinate, CabinetDoor_Coordinate, {{"X", 0}, {"Y", 1}, {"Z", 2}});

NG_TYPE(CabinetDoor, Interactable) {
    t.Field("locked", &CabinetDoor::locked);
    t.Field("openPos", &CabinetDoor::openPos);
    t.Field("lockedPos", &CabinetDoor::lockedPos);
    t.Field("openLittleAngle", &CabinetDoor::openLittleAngle);
    t.Field("getOutValue", &CabinetDoor::getOutValue);
    t.Field("targetCoordinate", &CabinetDoor::targetCoordinate);
    t.Field("audioObject", &CabinetDoor::audioObject);
    t.Field("closeAudioObject", &CabinetDoor::closeAudioObject);
    t.Field("pitchValues", &CabinetDoor::pitchValues);
    t.Field("onOpen", &CabinetDoor::onOpen);
    t.Field("onClose", &CabinetDoor::onClose);
    t.Method("ToggleDoor", &CabinetDoor::ToggleDoor);
    t.Method("SetLocked", &CabinetDoor::SetLocked);
    t.Method("UnlockALittle", &CabinetDoor::UnlockALittle);
}

Vector3 CabinetDoor::AngleLerp(Vector3 StartAngle, Vector3 FinishAngle, float t) {
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    auto axis = [t](float from, float to) {
        // Brings the difference into the range above -180 up to 180. From 350 to 10 it is -340,
        // then 20 after adding 360, so t = 0.5 gives 360 and not 180.
        float d = std::fmod(to - from, 360.0f);
        if (d < 0) d += 360.0f;
        if (d > 180.0f) d -= 360.0f;
        return from + d * t;
    };
    return {axis(StartAngle.x, FinishAngle.x), axis(StartAngle.y, FinishAngle.y), axis(StartAngle.z, FinishAngle.z)};
}

Vector3 CabinetDoor::WithTurn(Vector3 angles, float degrees) const {
    switch (targetCoordinate) {
        case Coordinate::X: angles.x += degrees; break;
        case Coordinate::Y: angles.y += degrees; break;
        case Coordinate::Z: angles.z += degrees; break;
    }
    return angles;
}

void CabinetDoor::SecondStart() {
    Interactable::SecondStart();
    startRot = transform().localEulerAngles();
    // Needs startRot from the line above. It is stored once, so that repeated toggles don't add
    // up.
    endRot = WithTurn(startRot, openPos);
    SetInteractableName();
    doorCollider = GetComponent<Collider>();
}

void CabinetDoor::PressVirtual() { ToggleDoor(); }

void CabinetDoor::SetInteractableName() { interactableName = doorOpened ? "Close" : "Open"; }

void CabinetDoor::ToggleDoor() {
    // Both coroutines write the door's rotation, so a running one is stopped before the new one
    // starts.
    if (doorCor) StopTask(doorCor);
    if (unlockCor) StopTask(unlockCor);
    doorCor = StartTask(ToggleDoorAnim());
}

void CabinetDoor::UnlockALittle() {
    locked = false;
    if (unlockCor) StopTask(unlockCor);
    unlockCor = StartTask(UnlockOpenALittle());
    interactableName = "Open";
}

Task CabinetDoor::TurnTo(Vector3 target, float duration) {
    // Starts from the present angle, so a door toggled halfway through turns back from where it is
    // without a jump.
    Vector3 from = transform().localEulerAngles();
    for (float elapsed = 0; elapsed <= duration; elapsed += Time::deltaTime()) {
        transform().SetLocalEulerAngles(AngleLerp(from, target, elapsed / duration));
        co_await NextFrame();
    }
    // The loop's last step normally falls short of t = 1; this sets the exact target.
    transform().SetLocalEulerAngles(target);
}

Task CabinetDoor::ToggleDoorAnim() {
    auto* mesh = dynamic_cast<MeshCollider*>(doorCollider.get());
    bool wasConvex = mesh && mesh->convex;

    if (locked) {
        interactableName = "Locked";
    } else {
        // Flipped before the turn begins, so another toggle during the movement reverses it.
        doorOpened = !doorOpened;
        if (AudioObject* open = audioObject.get()) {
            if (doorOpened) {
                open->PlayWithPitch(pitchValues.x);
            } else {
                AudioObject* close = closeAudioObject ? closeAudioObject.get() : open;
                close->PlayWithPitch(pitchValues.y);
            }
        }
        SetInteractableName();
        if (doorOpened) onOpen.Invoke();
        else onClose.Invoke();
        // The mesh becomes convex before it becomes a trigger, and the end of the coroutine undoes
        // the two in reverse order, so this run doesn't leave a non-convex trigger in between.
        if (mesh) mesh->convex = true;
        if (Collider* c = doorCollider.get()) c->isTrigger = true;
    }

    if (locked) {
        co_await TurnTo(WithTurn(startRot, lockedPos), 0.07f);
        co_await TurnTo(startRot, 0.07f);
    } else {
        co_await TurnTo(doorOpened ? endRot : startRot, 0.35f);
    }

    // Keeps the collider a trigger while the player is nearer than getOutValue, so that it doesn't
    // turn solid around them. Without a player the loop ends at once.
    while (PlayerController* player = PlayerController::instance) {
        float distance = Vector3::Distance(player->transform().position(), transform().position());
        if (distance >= getOutValue) break;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(distance));
        Debug::Log(buf);
        co_await NextFrame();
    }
    if (Collider* c = doorCollider.get()) c->isTrigger = false;
    if (auto* m = dynamic_cast<MeshCollider*>(doorCollider.get()); m && !wasConvex) m->convex = false;
}

Task CabinetDoor::UnlockOpenALittle() {
    // Takes the angle before the crack as the shut angle. doorOpened is not touched, so the next
    // toggle of a shut door still opens it to endRot.
    startRot = transform().localEulerAngles();
    co_await TurnTo(WithTurn(startRot, openLittleAngle), 0.2f);
}
