/*
 * Runs the player: on each unblocked frame Update goes through head bob, movement, look and zoom,
 * interaction and footsteps. Buttons are polled as flags of PhoneController's on-screen buttons,
 * while movement and look come from InputSystem's sticks or, failing those, from Input.
 * Interaction depends on the hand: a held GrabObject gets the buttons, and with an empty hand a
 * ray from the camera drives hover, press, drag and release of an Interactable. blockGlobal stops
 * all of this, and the focus tasks turn body and camera by themselves over several frames.
 */
#include "game/core/PlayerController.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/GrabObject.h"
#include "game/core/InputSystem.h"
#include "game/core/Interactable.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerHud.h"

NG_TYPE(PlayerController, Behaviour) {
    t.Field("mainCamera", &PlayerController::mainCamera);
    t.Field("recoilObj", &PlayerController::recoilObj);
    t.Field("walkMetal", &PlayerController::walkMetal);
    t.Field("walkTile", &PlayerController::walkTile);
    t.Field("stepsAudio", &PlayerController::stepsAudio);
    t.Field("mouseSensitivity", &PlayerController::mouseSensitivity);
    t.Field("movementSpeed", &PlayerController::movementSpeed);
    t.Field("jumpSpeed", &PlayerController::jumpSpeed);
    t.Field("gravity", &PlayerController::gravity);
    t.Field("zoomSpeed", &PlayerController::zoomSpeed);
    t.Field("crouchCameraPos", &PlayerController::crouchCameraPos);
    t.Field("crouchLayerMask", &PlayerController::crouchLayerMask);
    t.Field("GizmosScale", &PlayerController::GizmosScale);
    t.Field("crouchValue", &PlayerController::crouchValue);
    t.Field("walkingBobbingSpeed", &PlayerController::walkingBobbingSpeed);
    t.Field("bobbingAmount", &PlayerController::bobbingAmount);
    t.Field("duckMoveSpeed", &PlayerController::duckMoveSpeed);
    t.Field("playerViewYOffset", &PlayerController::playerViewYOffset);
    t.Field("recoilReturnSpeed", &PlayerController::recoilReturnSpeed);
    t.Field("stepCube", &PlayerController::stepCube);
    t.Field("playerMask", &PlayerController::playerMask);
    t.Field("grabHolder", &PlayerController::grabHolder);
    t.Field("interactableMask", &PlayerController::interactableMask);
    t.Field("pointMask", &PlayerController::pointMask);
    t.Field("onGrabObjEquip", &PlayerController::onGrabObjEquip);
    t.Method("SetSensitivity", &PlayerController::SetSensitivity);
    t.Method("SetHeadSway", &PlayerController::SetHeadSway);
    t.Method("SetHeadBob", &PlayerController::SetHeadBob);
    t.Method("SetInvertedMouseX", &PlayerController::SetInvertedMouseX);
    t.Method("SetInvertedMouseY", &PlayerController::SetInvertedMouseY);
    t.Method("SetVSync", &PlayerController::SetVSync);
    t.Method("SetFramerate", &PlayerController::SetFramerate);
    t.Method("SetUsingGamepad", &PlayerController::SetUsingGamepad);
    t.Method("SetCanZoomPress", &PlayerController::SetCanZoomPress);
    t.Method("MoveAndRotateTo", &PlayerController::MoveAndRotateTo);
    t.Method("ClampXAxisRotationToValue", &PlayerController::ClampXAxisRotationToValue);
    t.Method("EquipGrabObj", &PlayerController::EquipGrabObj);
    t.Method("ForceDropObj", &PlayerController::ForceDropObj);
    t.Method("UpdateHoverName", &PlayerController::UpdateHoverName);
    t.Method("DeactivateHoverObj", &PlayerController::DeactivateHoverObj);
    t.Method("LockCursor", &PlayerController::LockCursor);
    t.Method("FocusViewOn", &PlayerController::FocusViewOn);
    t.Method("ForceStopFocus", &PlayerController::ForceStopFocus);
    t.Method("CanStandUp", &PlayerController::CanStandUp);
    t.Method("SetHeight", &PlayerController::SetHeight);
}

namespace {
constexpr float kStandingHeight = 2;
constexpr float kMaxPitch = 85;
constexpr float kDefaultFieldOfView = 60;
constexpr float kTouchLookScale = 0.1f;
// Compared with each axis by itself, not with the length of the two together.
constexpr float kMoveThreshold = 0.02f;
// The stick turns by sensitivity per frame at this rate, and by the same angle per second at any other.
constexpr float kStickLookFrameRate = 60;


// Boolean view settings are stored inverted: 0 means on.
bool StoredOn(const char* key, int def) { return PlayerPrefs::GetInt(key, def) == 0; }
// Has to stay the mirror of StoredOn: true is written as 0, which StoredOn reads back as 0 == 0,
// true.
void StoreOn(const char* key, bool on) { PlayerPrefs::SetInt(key, on ? 0 : 1); }

// The member pointer picks the button. Null comes back both without a controller and with an
// unassigned button, so callers need one test.
PhoneButton* Button(Ref<PhoneButton> PhoneController::*which) {
    PhoneController* pc = PhoneController::instance;
    return pc ? (pc->*which).get() : nullptr;
}

// One frame flag of one of the four buttons; false while there is no such button.
bool ButtonFlag(Ref<PhoneButton> PhoneController::*which, bool PhoneButton::*flag) {
    PhoneButton* b = Button(which);
    return b && b->*flag;
}

// Drops pitch and roll so that a target above or below does not tilt the body.
Quaternion YawOnly(const Quaternion& q) { return Quaternion::Euler(0, q.eulerAngles().y, 0); }
}  // namespace

void PlayerController::Awake() { instance = this; }

void PlayerController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerController::Start() {
    characterController = GetComponent<CharacterController>();
    // The defaults follow the inverted storage: with nothing saved, 0 turns sway and bob on and 1
    // leaves both mouse inversions off.
    headSwayEnabled = StoredOn("headSwayPref", 0);
    headBobEnabled = StoredOn("headBobPref", 0);
    invertedMouseX = StoredOn("invertedMousePrefX", 1);
    invertedMouseY = StoredOn("invertedMousePrefY", 1);
    SetFramerate();
    // Puts the camera at eye height at once; otherwise the Lerp in Movement would glide it there
    // from wherever the scene had it.
    if (Camera* cam = mainCamera.get()) cam->transform().SetPosition(transform().position() + Vector3(0, playerViewYOffset, 0));
    // The rest height that HeadBob swings around, so it has to be taken before the first bob moves
    // the head.
    if (Transform* head = recoilObj.get()) defaultPosY = head->localPosition().y;
}

void PlayerController::Update() {
    if (blockGlobal) {
        // Footsteps sets the volume but does not run while blocked, so the last step sound would
        // go on without this.
        if (AudioSource* steps = stepsAudio.get()) steps->volume = 0;
        return;
    }
    // Works with the axes of the frame before, since Movement is what refreshes them.
    HeadBob();
    Movement();
    LookAndZoom();
    Interaction();
    Footsteps();
}


// EndHolds has to run before ReleaseButtons, because it recognises a live hold by the flags that
// ReleaseButtons clears. When play is blocked already it is skipped, so a second screen on top of
// the first does not end the same hold again. The counter rises on every call, nested or not.
void PlayerController::BlockForScreen() {
    if (instance && !blockGlobal) instance->EndHolds();
    blockGlobal = true;
    ++timesBlocked_;
    ReleaseButtons();
}

// One call unblocks however often play was blocked. The flags are cleared so that a press made on
// the screen does not act in the game.
void PlayerController::ReturnToPlay() {
    blockGlobal = false;
    ReleaseButtons();
}

// Sends the stop and release that a blocked Update would miss when the buttons go up. Forgetting
// the pressed object also keeps Pointing from resuming its drag after play returns.
void PlayerController::EndHolds() {
    if (GrabObject* held = currentGrabObj.get(); held && GetButtonE() && held->canInteract) held->StopUseVirtual();
    if (Interactable* pressed = lastInteractable.get(); pressed && GetButton1() && pressed->canInteract) pressed->ReleaseVirtual();
    lastInteractable.reset();
}

void PlayerController::ReleaseButtons() {
    if (PhoneController* pc = PhoneController::instance) pc->RelaseAll();
}

void PlayerController::SetHeadSway(bool b) {
    headSwayEnabled = b;
    StoreOn("headSwayPref", b);
}
void PlayerController::SetHeadBob(bool b) {
    headBobEnabled = b;
    StoreOn("headBobPref", b);
}
void PlayerController::SetInvertedMouseX(bool b) {
    invertedMouseX = b;
    StoreOn("invertedMousePrefX", b);
}
void PlayerController::SetInvertedMouseY(bool b) {
    invertedMouseY = b;
    StoreOn("invertedMousePrefY", b);
}
// These read the store and not the fields, so they give the saved setting even before Start has
// loaded it.
bool PlayerController::GetHeadSway() const { return StoredOn("headSwayPref", 0); }
bool PlayerController::GetHeadBob() const { return StoredOn("headBobPref", 0); }
bool PlayerController::GetInvertedMouseX() const { return StoredOn("invertedMousePrefX", 1); }
bool PlayerController::GetInvertedMouseY() const { return StoredOn("invertedMousePrefY", 1); }

void PlayerController::SetVSync(bool b) {
    VSync = b;
    // Stored before SetFramerate runs, because that method decides by the stored value and not by
    // the field.
    StoreOn("vsyncPref", b);
    SetFramerate();
}
bool PlayerController::GetVSync() const { return StoredOn("vsyncPref", 1); }

void PlayerController::SetFramerate() {
    // With nothing stored the default of 1 takes the second branch: no vsync and a target of 300.
    // A stored 0 gives vsync and a target of 60.
    if (PlayerPrefs::GetInt("vsyncPref", 1) == 0) {
        Screen::SetVSyncCount(1);
        Application::SetTargetFrameRate(60);
    } else {
        Screen::SetVSyncCount(0);
        Application::SetTargetFrameRate(300);
    }
}

void PlayerController::SetUsingGamepad(bool b) {
    usingGamepad = b;
    StoreOn("usingGamepad", b);
}

// Answers from the HUD's present mode, not from the value SetUsingGamepad saves; false while there
// is no HUD.
bool PlayerController::GetUsingGamepad() const { return PlayerHud::current && PlayerHud::current->gamepadModeActive(); }


void PlayerController::MoveAndRotateTo(Transform* newPos) {
    if (!newPos) return;
    CharacterController* cc = characterController.get();
    // The controller is off while the transform is written, so the jump is not made under an
    // active controller, and it comes back on afterwards.
    if (cc) cc->SetEnabled(false);
    transform().SetPositionAndRotation(newPos->position(), newPos->rotation());
    if (Camera* cam = mainCamera.get()) cam->transform().SetLocalEulerAngles(Vector3::zero);
    if (cc) cc->SetEnabled(true);
}

void PlayerController::ClampXAxisRotationToValue(float value) {
    if (Camera* cam = mainCamera.get()) cam->transform().SetLocalEulerAngles(Vector3(value, 0, 0));
}

// Looks for colliders of crouchLayerMask in a box at the camera plus crouchCameraPos, or at the
// body when there is no camera. GizmosScale is the full size of the box and the query takes half
// extents, so a height of 1 becomes 0.5 each way. The hits stay in crouchHits_.
bool PlayerController::CanStandUp() {
    Vector3 probe = (mainCamera ? mainCamera->transform().position() : transform().position()) + crouchCameraPos;
    crouchHits_ = Physics::OverlapBox(probe, GizmosScale / 2.0f, Quaternion::identity(), crouchLayerMask);
    return crouchHits_.empty();
}

void PlayerController::SetHeight(float index) {
    CharacterController* cc = characterController.get();
    // Movement asks for the standing height on every frame with headroom, so an unchanged height
    // has to cost nothing.
    if (!cc || cc->height == index) return;
    cc->height = index;
    if (index >= kStandingHeight) cc->center = Vector3::zero;
    else cc->center.y = (crouchValue - kStandingHeight) * 0.5f;
}


// The Down and Up forms read flags that last one frame. The plain forms read isDragging, which a
// press sets at once, so they are true for the whole hold even if the pointer does not move.
bool PlayerController::GetButton1Down() const { return ButtonFlag(&PhoneController::interactButton, &PhoneButton::wasPressed); }
bool PlayerController::GetButton1Up() const { return ButtonFlag(&PhoneController::interactButton, &PhoneButton::wasReleased); }
bool PlayerController::GetButton1() const { return ButtonFlag(&PhoneController::interactButton, &PhoneButton::isDragging); }
bool PlayerController::GetButton2Down() const { return ButtonFlag(&PhoneController::dropButton, &PhoneButton::wasPressed); }
bool PlayerController::GetButton2() const { return ButtonFlag(&PhoneController::dropButton, &PhoneButton::isDragging); }
bool PlayerController::GetButtonEDown() const { return ButtonFlag(&PhoneController::useButton, &PhoneButton::wasPressed); }
bool PlayerController::GetButtonEUp() const { return ButtonFlag(&PhoneController::useButton, &PhoneButton::wasReleased); }
bool PlayerController::GetButtonE() const { return ButtonFlag(&PhoneController::useButton, &PhoneButton::isDragging); }
bool PlayerController::GetButtonRDown() const { return ButtonFlag(&PhoneController::changeColor, &PhoneButton::wasPressed); }

void PlayerController::HeadBob() {
    Transform* head = recoilObj.get();
    if (!head) return;
    Vector3 p = head->localPosition();
    if (headBobEnabled && (std::fabs(horizontal) > kMoveThreshold || std::fabs(vertical) > kMoveThreshold)) {
        timer += Time::deltaTime() * walkingBobbingSpeed;
        p.y = defaultPosY + std::sin(timer) * bobbingAmount;
    } else {
        // Restarting the phase makes the next walk begin at sin(0) = 0, the rest height, instead
        // of in mid-swing.
        timer = 0;
        // Eases back to rest. The clamp matters on slow frames: at a bobbing speed of 10, a 0.02 s
        // frame covers 0.2 of the gap, while a 0.3 s frame would give 3 and overshoot.
        p.y = Mathf::Lerp(p.y, defaultPosY, Mathf::Clamp01(Time::deltaTime() * walkingBobbingSpeed));
    }
    head->SetLocalPosition(p);
}

void PlayerController::Movement() {
    InputSystem* input = InputSystem::instance;
    // A moving stick replaces both axes; stick and keys are not added together.
    if (input && input->isGamepadMoving()) {
        horizontal = input->movement.x;
        vertical = input->movement.y;
    } else {
        horizontal = Input::GetAxis("Horizontal");
        vertical = Input::GetAxis("Vertical");
    }

    // Tested every frame, so the player rises as soon as there is headroom. Until then the eye
    // offset and the capsule keep their values.
    if (CanStandUp()) {
        playerViewYOffset = 0.6f;
        SetHeight(kStandingHeight);
    }

    const float dt = Time::deltaTime();
    if (Camera* cam = mainCamera.get()) {
        Vector3 body = transform().position();
        Vector3 target(body.x, body.y + playerViewYOffset, body.z);
        Transform& view = cam->transform();
        // Blends the whole world position and not just the height, so a low duckMoveSpeed also
        // makes the view trail the body sideways.
        view.SetPosition(Vector3::Lerp(view.position(), target, Mathf::Clamp01(duckMoveSpeed * dt)));
    }

    Vector3 flat = transform().TransformDirection(Vector3(horizontal, 0, vertical)) * movementSpeed;
    // Keeps diagonals from being faster: both axes at 1 with a movementSpeed of 3 give a length of
    // about 4.24, cut back to 3. A half-tilted stick stays below the limit and keeps its slower
    // pace.
    if (flat.magnitude() > movementSpeed) flat = flat.normalized() * movementSpeed;

    CharacterController* cc = characterController.get();
    bool grounded = cc && cc->isGrounded();
    // Space on the ground keeps the fall speed for one frame; there is no jump impulse.
    if (!(grounded && Input::GetKeyDown(KeyCode::Space))) moveDirection.y -= gravity * dt;
    // moveDirection is a velocity: x and z are replaced each frame while y carries over, and the
    // frame time is applied only in Move.
    moveDirection.x = flat.x;
    moveDirection.z = flat.z;
    if (cc) cc->Move(moveDirection * dt);
}

// The first source that moved wins: stick, then locked mouse, then a touch. Mouse and touch deltas
// are distances already covered, so they take no frame time, while the stick is a rate and does.
void PlayerController::ReadLookDeltas() {
    InputSystem* input = InputSystem::instance;
    if (input && input->isRightStickMoving()) {
        // With a sensitivity of 2 and the stick fully over, a frame of 1/60 s turns 2 * 60 / 60 =
        // 2 degrees and one of 1/30 s turns 4, the same angle per second.
        const float perSecond = mouseSensitivity * kStickLookFrameRate * Time::deltaTime();
        mouseX = input->rightStick.x * perSecond;
        mouseY = input->rightStick.y * perSecond;
        return;
    }
    // On a desktop the locked mouse turns the view at the scale of a touch drag.
    if (Cursor::lockState() == CursorLockMode::Locked) {
        Vector2 d = Input::mouseDelta();
        // A mouse at rest falls through, so touches still count while the cursor is locked.
        if (d.x != 0 || d.y != 0) {
            mouseX = d.x * mouseSensitivity * kTouchLookScale;
            mouseY = d.y * mouseSensitivity * kTouchLookScale;
            return;
        }
    }
    const int half = Screen::width() / 2;
    for (const Touch& touch : Input::touches()) {
        // Only the right half of the screen turns the view, and the first moving touch there is
        // taken; a resting finger is passed over.
        if (touch.position.x > float(half) && touch.phase == TouchPhase::Moved) {
            mouseX = touch.deltaPosition.x * mouseSensitivity * kTouchLookScale;
            mouseY = touch.deltaPosition.y * mouseSensitivity * kTouchLookScale;
            return;
        }
    }
    // Without the reset the last delta would be applied again each frame and the view would go on
    // turning.
    mouseX = 0;
    mouseY = 0;
}

void PlayerController::LookAndZoom() {
    ReadLookDeltas();
    // Applied after the reading, so inversion covers stick, mouse and touch alike.
    if (invertedMouseX) mouseX = -mouseX;
    if (invertedMouseY) mouseY = -mouseY;

    const float dt = Time::deltaTime();
    if (headSwayEnabled) recoil.z = horizontal * -2.0f;
    if (Transform* head = recoilObj.get())
        head->SetLocalRotation(Quaternion::RotateTowards(head->localRotation(), Quaternion::Euler(recoil), recoilReturnSpeed * dt));

    // Interaction runs later this frame, so a drop pressed now still finds the object in hand.
    if (GetButton2Down()) canZoomPress = hasGrabObj();
    // Drop and zoom share a button. A press with something in hand sets canZoomPress, which keeps
    // the zoom off for the rest of that hold although the hand is empty by then. The next press
    // with an empty hand clears it and zooms.
    float targetFov = (hasGrabObj() || canZoomPress) ? kDefaultFieldOfView : (GetButton2() ? kFocusFieldOfView : kDefaultFieldOfView);
    // Stores the target and not the eased value on the camera; focusTarget starts its own zoom
    // from this field.
    currentFieldOfView = targetFov;
    Camera* cam = mainCamera.get();
    if (cam) cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, targetFov, Mathf::Clamp01(zoomSpeed * dt));

    // Pitch is accumulated and clamped here instead of being read back from the transform. At 80,
    // a mouseY of -10 would give 90 and stops at 85, and a move the other way takes effect at
    // once.
    xRotation = Mathf::Clamp(xRotation - mouseY, -kMaxPitch, kMaxPitch);
    if (cam) cam->transform().SetLocalRotation(Quaternion::Euler(xRotation, 0, 0));
    // Yaw goes to the body, not the camera, so Movement walks where the player looks.
    transform().Rotate(Vector3::up, mouseX, Space::Self);
}

void PlayerController::Footsteps() {
    AudioSource* steps = stepsAudio.get();
    if (!steps) return;
    CharacterController* cc = characterController.get();
    float speed = cc ? cc->velocity().magnitude() : 0.0f;
    // Speed sets the loudness: standing still is silent, 0.8 gives 0.25, and from 1.6 upward it
    // stays at 0.5.
    steps->volume = Mathf::Min(speed / 3.2f, 0.5f);
    bool onMetal = false;
    // The transform of stepCube describes the test box. Its scale is the full size, hence the
    // halving, and any collider of playerMask inside means metal.
    if (Transform* probe = stepCube.get())
        onMetal = !Physics::OverlapBox(probe->position(), probe->localScale() / 2.0f, probe->rotation(), playerMask).empty();
    const std::string& wanted = onMetal ? walkMetal : walkTile;
    // Play is called only when the surface changes, not on every frame.
    if (steps->clip != wanted) {
        steps->clip = wanted;
        steps->Play();
    }
}


void PlayerController::EquipGrabObj(GrabObject* tempGrabObj) {
    if (hasGrabObj() || !tempGrabObj) return;
    // The hand is filled before Equip and the event run, so code called from them already finds
    // this object as the current one.
    SetGrabObj(tempGrabObj);
    tempGrabObj->Equip(grabHolder.get(), false);
    onGrabObjEquip.Invoke(tempGrabObj);
}

void PlayerController::SetGrabObj(GrabObject* tempGrabObj) {
    // Set ahead of the HUD test, so holding works without a HUD too.
    currentGrabObj = tempGrabObj;
    if (!PlayerHud::current) return;
    bool held = tempGrabObj != nullptr;
    bool useTool = false, colourTool = false;
    if (held) {
        colourTool = tempGrabObj->hasSecondaryAction();
        // A secondary action implies the use hint as well, whatever hasUseAction says.
        useTool = colourTool || tempGrabObj->hasUseAction();
    }
    PlayerHud::current->SetButtonsHint(held, useTool, colourTool);
}

bool PlayerController::isCurrentGrabObject(const GrabObject* thisGrabObj) const {
    // A null argument is never a match, even while the hand is empty.
    return thisGrabObj && currentGrabObj.get() == thisGrabObj;
}

void PlayerController::ForceDropObj() {
    GrabObject* held = currentGrabObj.get();
    if (!held) return;
    // Thrown while it is still the current object; the hand and the hints are cleared afterwards.
    held->Throw(false, true);
    SetGrabObj(nullptr);
}


void PlayerController::HideInfoText() {
    if (PlayerHud::current) PlayerHud::current->SetInteractableInfoTextActive(false);
}

void PlayerController::ForgetHover() { hoverInteractable.reset(); }

void PlayerController::UpdateHoverName() {
    // Changes the wording only; whether the text is shown is decided in Pointing.
    if (Interactable* hover = hoverInteractable.get(); hover && PlayerHud::current)
        PlayerHud::current->SetInteractableInfoText(hover->interactableName);
}

void PlayerController::DeactivateHoverObj() {
    Interactable* hover = hoverInteractable.get();
    if (!hover) return;
    // The layer goes back before the reference is dropped, as afterwards nothing here could find
    // the object to take its highlight off.
    hover->SetMeshesLayer(Interactable::kInteractableLayer);
    ForgetHover();
}

// An object may carry several Interactable components. The first enabled one wins, and null means
// that none is enabled.
Interactable* PlayerController::getActiveInteractableObject(SceneObject* tempObj) const {
    if (!tempObj) return nullptr;
    for (auto& c : tempObj->components())
        if (auto* i = dynamic_cast<Interactable*>(c.get()); i && i->enabled()) return i;
    return nullptr;
}

SceneObject* PlayerController::ShootRay(bool checkTriggers) const {
    Camera* cam = mainCamera.get();
    if (!cam) return nullptr;
    const Transform& view = cam->transform();
    RaycastHit hit;
    // Mind the sense of the flag: true makes the ray ignore triggers, false leaves that to the
    // global setting.
    QueryTriggerInteraction q = checkTriggers ? QueryTriggerInteraction::Ignore : QueryTriggerInteraction::UseGlobal;
    if (!Physics::Raycast(view.position(), view.forward(), hit, kInteractionRayLength, interactableMask, q) || !hit.collider)
        return nullptr;
    return &hit.collider->gameObject();
}

// Aims through the crosshair, or through the middle of the view when there is no HUD. Without a
// camera or a hit the caller gets a default-built RaycastHit and has to check for it.
RaycastHit PlayerController::shootPoint() const {
    RaycastHit hit;
    Camera* cam = mainCamera.get();
    if (!cam) return hit;
    Vector2 at = PlayerHud::current ? PlayerHud::current->crosshairScreenPosition()
                                    : Vector2(cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f);
    Ray ray = cam->ScreenPointToRay(Vector3(at.x, at.y, 0));
    if (!Physics::Raycast(ray.origin, ray.direction, hit, kPointRayLength, pointMask, QueryTriggerInteraction::Ignore))
        return RaycastHit{};
    return hit;
}

void PlayerController::Interaction() {
    // The chain allows one action per frame, with the earlier branches winning. On the frame of
    // the use press only StartUseVirtual runs; UseVirtual follows on later frames of the hold.
    if (GrabObject* held = currentGrabObj.get()) {
        if (GetButton1Down()) {
            held->Throw(true, true);
            SetGrabObj(nullptr);
        } else if (GetButton2Down()) {
            held->Throw(false, true);
            SetGrabObj(nullptr);
        } else if (GetButtonEDown()) {
            if (held->canInteract) held->StartUseVirtual();
        } else if (GetButtonEUp()) {
            if (held->canInteract) held->StopUseVirtual();
        } else if (GetButtonE()) {
            if (held->canInteract) held->UseVirtual();
        } else if (GetButtonRDown()) {
            if (held->canInteract) held->UseSecondVirtual(false);
        } else if (float wheel = Input::GetAxis("Mouse ScrollWheel"); wheel > 0) {
            Debug::Log("Scrolled up!");
            if (held->canInteract) held->UseSecondVirtual(false);
        } else if (wheel < 0) {
            Debug::Log("Scrolled down!");
            if (held->canInteract) held->UseSecondVirtual(true);
        }
        // Also leaves on the frame that emptied the hand, so the click that threw the object
        // cannot press something in front of the player as well.
        return;
    }
    Pointing();
}

// Works in stages: first the ray updates the hover target, then a press in progress takes the rest
// of the frame. Without one, an object under the ray can be pressed or highlighted, and with
// nothing under the ray the old highlight is removed.
void PlayerController::Pointing() {
    PlayerHud* hud = PlayerHud::current;
    SceneObject* hitObj = ShootRay(true);
    const bool hitInteractable = hitObj && hitObj->GetComponent<Interactable>();

    if (hitInteractable) {
        Interactable* hover = hoverInteractable.get();
        // The old target has to lose its highlight before the reference is replaced below, or it
        // would stay lit with nothing pointing to it.
        if (hover && &hover->gameObject() != hitObj && hover->canInteract && hover->enabled() &&
            hover->gameObject().layer() == Interactable::kHighlightLayer) {
            hover->SetMeshesLayer(Interactable::kInteractableLayer);
            HideInfoText();
            ForgetHover();
        }
        Interactable* a = getActiveInteractableObject(hitObj);
        if (a && a->canInteract) hoverInteractable = a;
    } else {
        HideInfoText();
    }

    // Does not ask what the ray hits, so a drag goes on after the view has left the object.
    if (Interactable* pressed = lastInteractable.get(); pressed && pressed->enabled()) {
        if (GetButton1Up()) {
            if (pressed->canInteract) pressed->ReleaseVirtual();
            lastInteractable.reset();
        }
        if (GetButton1() && lastInteractable) {
            if (lastInteractable->canInteract) lastInteractable->DragVirtual();
        }
        // Catches a hold that ended without a release flag, as after ReleaseAll: the object is
        // forgotten and gets no ReleaseVirtual.
        if (!GetButton1() && lastInteractable) lastInteractable.reset();
        return;
    }

    if (hitInteractable) {
        if (GetButton1Down()) {
            if (Interactable* hover = hoverInteractable.get(); hover && hover->canInteract && hover->enabled()) {
                // A press takes the highlight off, and while it lasts the early return above keeps
                // it from coming back.
                hover->SetMeshesLayer(Interactable::kInteractableLayer);
                HideInfoText();
                ForgetHover();
            }
            if (Interactable* a = getActiveInteractableObject(hitObj)) {
                // Remembered before PressVirtual runs, so if the press leads to BlockForScreen,
                // EndHolds already finds the object.
                lastInteractable = a;
                if (a->enabled() && a->canInteract) a->PressVirtual();
            }
        }
        if (Interactable* hover = hoverInteractable.get(); hover && hover->canInteract && hover->enabled()) {
            // The layer doubles as the mark for already highlighted, so the text is set once on
            // the change and not on every frame.
            if (hover->gameObject().layer() == Interactable::kInteractableLayer) {
                hover->SetMeshesLayer(Interactable::kHighlightLayer);
                if (hud) {
                    hud->SetInteractableInfoText(hover->interactableName);
                    if (!hover->interactableName.empty()) hud->SetInteractableInfoTextActive(true);
                }
            }
            if (hover->interactableName.empty()) HideInfoText();
        }
        return;
    }

    Interactable* hover = hoverInteractable.get();
    if (hover && hover->canInteract && hover->enabled()) {
        // A target that was noted but not highlighted stays noted; there is no layer to put back.
        if (hover->gameObject().layer() != Interactable::kHighlightLayer) return;
        hover->SetMeshesLayer(Interactable::kInteractableLayer);
        HideInfoText();
        ForgetHover();
    } else if (hover) {
        HideInfoText();
        ForgetHover();
    } else {
        HideInfoText();
    }
}


void PlayerController::LockCursor(bool b) {
    // Despite the name, true frees and shows the cursor and false locks and hides it. In gamepad
    // mode it stays locked either way.
    bool free = b && !(PlayerHud::current && PlayerHud::current->gamepadModeActive());
    Cursor::SetVisible(free);
    Cursor::SetLockState(free ? CursorLockMode::None : CursorLockMode::Locked);
}


void PlayerController::FocusViewOn(Transform* targetFocus) {
    if (!targetFocus) return;
    // Two tasks at once would write the same rotations in turn, so the earlier one is stopped
    // first.
    if (focusTargetCor) StopTask(focusTargetCor);
    focusTargetCor = StartTask(focusTarget(Ref<Transform>(targetFocus)));
}

void PlayerController::FocusAndRelease(Transform* targetFocus, float speed) {
    if (!targetFocus) return;
    if (focusTargetCor) StopTask(focusTargetCor);
    focusTargetCor = StartTask(focusAndReleaseCor(Ref<Transform>(targetFocus), speed));
}

void PlayerController::ForceStopFocus() {
    if (focusTargetCor) StopTask(focusTargetCor);
}

// The body keeps only yaw and the camera only pitch; the angles reached are left in the look
// deltas, which a drop made while still blocked uses for its flick.
Task PlayerController::focusTarget(Ref<Transform> target) {
    // Held as a Ref so that a camera destroyed during a wait can be noticed.
    Ref<Camera> cam = mainCamera;
    if (!target || !cam) co_return;
    Transform& body = transform();
    // Read once, so the turn keeps its goal even if the target moves or disappears meanwhile.
    const Vector3 aim = target->position();
    const Quaternion bodyStart = body.rotation();
    const Quaternion bodyEnd = YawOnly(Quaternion::LookRotation(aim - body.position()));
    const Quaternion viewStart = cam->transform().rotation();
    const Quaternion viewEnd = Quaternion::LookRotation(aim - cam->transform().position());
    const float fovStart = currentFieldOfView;

    float elapsed = 0;
    while (elapsed <= kFocusDuration) {
        float t = elapsed / kFocusDuration;
        Transform& view = cam->transform();
        body.SetRotation(Quaternion::Lerp(bodyStart, bodyEnd, t));
        // A blend between two rotations can pick up tilt, so each step is cut back to yaw here and
        // to pitch for the camera.
        body.SetLocalEulerAngles(Vector3(0, body.localEulerAngles().y, 0));
        view.SetRotation(Quaternion::Lerp(viewStart, viewEnd, t));
        view.SetLocalEulerAngles(Vector3(view.localEulerAngles().x, 0, 0));
        mouseY = body.eulerAngles().y;
        cam->fieldOfView = fovStart + (kFocusFieldOfView - fovStart) * Mathf::Clamp01(t);
        currentFieldOfView = cam->fieldOfView;
        mouseX = view.eulerAngles().x;
        elapsed += Time::deltaTime();
        co_await NextFrame();
        if (!cam) co_return;
    }
    Transform& view = cam->transform();
    // The loop seldom ends exactly at t = 1: with a duration of 1 and frames of 0.3 the last step
    // is at 0.9. These lines close the rest of the way.
    cam->fieldOfView = kFocusFieldOfView;
    currentFieldOfView = kFocusFieldOfView;
    body.SetRotation(bodyEnd);
    view.SetRotation(viewEnd);
    view.SetLocalEulerAngles(Vector3(view.localEulerAngles().x, 0, 0));
    mouseY = body.eulerAngles().y;
    mouseX = view.localEulerAngles().x;
}

// Turns as focusTarget does but leaves the zoom alone and blocks play meanwhile. Here speed is a
// duration in seconds, so a larger value turns more slowly.
Task PlayerController::focusAndReleaseCor(Ref<Transform> target, float speed) {
    Ref<Camera> cam = mainCamera;
    if (!target || !cam) co_return;
    // Set after the early exit above. Each way out from here on has to clear it again, or the
    // player would stay frozen.
    blockGlobal = true;
    Transform& body = transform();
    const Vector3 aim = target->position();
    const Quaternion bodyStart = body.rotation();
    const Quaternion bodyEnd = YawOnly(Quaternion::LookRotation(aim - body.position()));
    const Quaternion viewStart = cam->transform().rotation();
    const Quaternion viewEnd = Quaternion::LookRotation(aim - cam->transform().position());

    float elapsed = 0;
    while (elapsed <= speed) {
        // A speed of 0 still makes one pass, at t = 1, and the test avoids dividing by zero.
        float t = speed > 0 ? elapsed / speed : 1.0f;
        Transform& view = cam->transform();
        body.SetRotation(Quaternion::Lerp(bodyStart, bodyEnd, t));
        body.SetLocalEulerAngles(Vector3(0, body.localEulerAngles().y, 0));
        view.SetRotation(Quaternion::Lerp(viewStart, viewEnd, t));
        view.SetLocalEulerAngles(Vector3(view.localEulerAngles().x, 0, 0));
        mouseY = body.eulerAngles().y;
        currentFieldOfView = cam->fieldOfView;
        mouseX = view.eulerAngles().x;
        elapsed += Time::deltaTime();
        co_await NextFrame();
        if (!cam) {
            blockGlobal = false;
            co_return;
        }
    }
    Transform& view = cam->transform();
    body.SetRotation(bodyEnd);
    view.SetRotation(viewEnd);
    view.SetLocalEulerAngles(Vector3(view.localEulerAngles().x, 0, 0));
    mouseY = body.eulerAngles().y;
    mouseX = view.localEulerAngles().x;
    blockGlobal = false;
}
