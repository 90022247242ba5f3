#pragma once
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class AudioObject;
class Collider;

// A cabinet door that swings open and shut on a press, or only rattles while locked. A moving
// door turns its collider into a trigger so it passes through what is in its way, and stays so
// until the player has stepped clear of it.
class CabinetDoor : public Interactable {
public:
    // The local angle the door turns about.
    enum class Coordinate { X = 0, Y = 1, Z = 2 };

    bool locked = false;
    // Degrees the door turns when it opens.
    float openPos = 90;
    // Degrees of the rattle of a locked door.
    float lockedPos = 3;
    // Degrees the door turns when a scene event unlocks it.
    float openLittleAngle = 1;
    // Within this distance of the door the player keeps a moved door passable.
    float getOutValue = 1.1f;
    Coordinate targetCoordinate = Coordinate::X;
    Ref<AudioObject> audioObject;
    // Falls back to audioObject when absent.
    Ref<AudioObject> closeAudioObject;
    // Pitch for opening (x) and for closing (y).
    Vector2 pitchValues{1, 1};
    UnityEvent onOpen;
    UnityEvent onClose;

    void SecondStart() override;
    void PressVirtual() override;

    using Interactable::SetInteractableName;
    // "Close" while open, "Open" while shut.
    void SetInteractableName();
    void ToggleDoor();
    void SetLocked(bool b) { locked = b; }
    void UnlockALittle();
    bool isOpen() const { return doorOpened; }

    // Per axis the shorter way from StartAngle to FinishAngle, by t clamped to [0, 1].
    static Vector3 AngleLerp(Vector3 StartAngle, Vector3 FinishAngle, float t);

private:
    Task ToggleDoorAnim();
    Task UnlockOpenALittle();
    Task TurnTo(Vector3 target, float duration);
    Vector3 WithTurn(Vector3 angles, float degrees) const;

    Vector3 startRot;
    Vector3 endRot;
    bool doorOpened = false;
    Ref<Collider> doorCollider;
    TaskHandle doorCor;
    TaskHandle unlockCor;
};
