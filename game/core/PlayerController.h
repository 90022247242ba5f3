#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class AudioSource;
class Camera;
class CharacterController;
class Collider;
class GrabObject;
class Interactable;
class SceneObject;
class Transform;

// The first-person player: walks with the character controller, turns the body for yaw and the
// camera for pitch, bobs and sways the head, plays footsteps by floor, zooms, and each frame
// turns the four on-screen buttons into presses, drags and releases on what the view points at,
// or into throw, drop and use of the object in its hands.
class PlayerController : public Behaviour {
public:
    static inline PlayerController* instance = nullptr;
    // Freezes movement, look and interaction; the game starts frozen until a day begins.
    static inline bool blockGlobal = true;
    // A screen that takes the player's buttons opens and closes through these: the buttons are
    // released both ways, so the press that opens or closes a screen, or a hold under it, never
    // reaches the other side, whichever object updates first in that frame.
    static void BlockForScreen();
    static void ReturnToPlay();
    // How many times something has taken the player's buttons: a hand-back planned for later sees
    // by it whether a screen (or another dialog) took them in the meantime.
    static uint64_t TimesBlocked() { return timesBlocked_; }
    static void ReleaseButtons();

    Ref<Camera> mainCamera;
    // Head object between body and camera: bob on its local y, sway in its local rotation.
    Ref<Transform> recoilObj;
    // Footstep loops (clip names) for metal and tile floors.
    std::string walkMetal;
    std::string walkTile;
    Ref<AudioSource> stepsAudio;
    Ref<CharacterController> characterController;
    float mouseSensitivity = 30;
    float movementSpeed = 10;
    float jumpSpeed = 7.5f;
    float gravity = 9.81f;
    float zoomSpeed = 20;
    // Offset from the camera of the box that tests for head room.
    Vector3 crouchCameraPos{0, 0.2f, 0};
    int crouchLayerMask = 0;
    // Full size of the head-room box.
    Vector3 GizmosScale;
    float crouchValue = 0.8f;
    float walkingBobbingSpeed = 14;
    float bobbingAmount = 0.05f;
    float defaultPosY = 0;
    float timer = 0;
    // Look deltas of the current frame in degrees: yaw, pitch.
    float mouseX = 0;
    float mouseY = 0;
    float duckMoveSpeed = 6;
    float playerViewYOffset = 0.6f;
    float currentFieldOfView = 60;
    float recoilReturnSpeed = 8;
    // Movement input of the current frame, each in [-1, 1].
    float horizontal = 0;
    float vertical = 0;
    bool headBobEnabled = true;
    bool headSwayEnabled = true;
    bool invertedMouseX = false;
    bool invertedMouseY = false;
    bool usingGamepad = false;
    bool VSync = false;
    // x and z set every frame; y keeps accumulating gravity.
    Vector3 moveDirection;
    // Head-roll target in degrees.
    Vector3 recoil;
    // Box at the feet that probes the floor kind.
    Ref<Transform> stepCube;
    // Floor layers that sound like metal.
    int playerMask = 0;
    // Keeps the zoom off until the drop button is next pressed with empty hands.
    bool canZoomPress = false;
    float xRotation = 0;

    Ref<GrabObject> currentGrabObj;
    // Hold point of carried objects, in front of the camera.
    Ref<Transform> grabHolder;
    int interactableMask = 0;
    int pointMask = 0;
    // Raised after every pick-up with the picked-up object.
    Event<GrabObject*> onGrabObjEquip;

    static constexpr float kInteractionRayLength = 2.4f;
    static constexpr float kPointRayLength = 2.0f;
    static constexpr float kFocusDuration = 0.38f;
    static constexpr float kFocusFieldOfView = 50;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetSensitivity(float value) { mouseSensitivity = value; }
    void SetHeadSway(bool b);
    void SetHeadBob(bool b);
    void SetInvertedMouseX(bool b);
    void SetInvertedMouseY(bool b);
    bool GetHeadSway() const;
    bool GetHeadBob() const;
    bool GetInvertedMouseX() const;
    bool GetInvertedMouseY() const;
    void SetVSync(bool b);
    bool GetVSync() const;
    void SetFramerate();
    void SetUsingGamepad(bool b);
    // The HUD's gamepad mode, not the stored choice.
    bool GetUsingGamepad() const;
    float GetMouseX() const { return mouseX; }
    float GetMouseY() const { return mouseY; }
    void SetCanZoomPress(bool b) { canZoomPress = b; }

    // Teleports the body to `newPos` and levels the camera.
    void MoveAndRotateTo(Transform* newPos);
    void ClampXAxisRotationToValue(float value);
    bool CanStandUp();
    void SetHeight(float index);

    // The four on-screen buttons; all false without a phone controller.
    bool GetButton1Down() const;
    bool GetButton1Up() const;
    bool GetButton1() const;
    bool GetButton2Down() const;
    bool GetButton2() const;
    bool GetButtonEDown() const;
    bool GetButtonEUp() const;
    bool GetButtonE() const;
    bool GetButtonRDown() const;
    bool GetButtonCrouch() const { return false; }

    // Takes `tempGrabObj` into the hands unless something is held already.
    void EquipGrabObj(GrabObject* tempGrabObj);
    void SetGrabObj(GrabObject* tempGrabObj);
    bool hasGrabObj() const { return currentGrabObj.get() != nullptr; }
    GrabObject* getGrabObj() const { return currentGrabObj.get(); }
    bool isCurrentGrabObject(const GrabObject* thisGrabObj) const;
    void ForceDropObj();

    void UpdateHoverName();
    void DeactivateHoverObj();
    Interactable* getActiveInteractableObject(SceneObject* tempObj) const;

    // The scene object in front of the camera within reach; checkTriggers skips trigger volumes.
    SceneObject* ShootRay(bool checkTriggers) const;
    // Where the ray through the crosshair lands within 2 units; an empty hit when nothing is there.
    RaycastHit shootPoint() const;

    // True frees and shows the pointer, false hides and captures it; gamepad mode always captures.
    void LockCursor(bool b);

    void FocusViewOn(Transform* targetFocus);
    void FocusAndRelease(Transform* targetFocus, float speed);
    void ForceStopFocus();

private:
    static inline uint64_t timesBlocked_ = 0;

    void HeadBob();
    void Movement();
    void LookAndZoom();
    void ReadLookDeltas();
    void Interaction();
    void Pointing();
    void Footsteps();
    void HideInfoText();
    // A use or a press held in play ends as if its button had come up, before a screen takes
    // the buttons.
    void EndHolds();
    void ForgetHover();

    Task focusTarget(Ref<Transform> target);
    Task focusAndReleaseCor(Ref<Transform> target, float speed);

    Ref<Interactable> lastInteractable;
    Ref<Interactable> hoverInteractable;
    TaskHandle focusTargetCor;
    // Colliders that blocked standing up at the last head-room test.
    std::vector<Collider*> crouchHits_;
};
