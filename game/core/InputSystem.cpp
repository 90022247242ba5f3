/*
 * Turns button events into flags that game code polls, and reads the sticks on request. Awake
 * builds the action wrapper, enables its Player map and subscribes listeners that set the flags.
 * Press and release queries go through Take, which clears what it reads, while held queries leave
 * their flag alone. Until Awake has run, and again after OnDestroy, the stick queries answer
 * false.
 */
#include "game/core/InputSystem.h"

#include "engine/data/Reflect.h"
#include "game/core/NewInputSystem.h"

NG_TYPE(InputSystem, Behaviour) {
    t.Method("isGamepadMoving", &InputSystem::isGamepadMoving);
    t.Method("isRightStickMoving", &InputSystem::isRightStickMoving);
    t.Method("isLeftClickPressed", &InputSystem::isLeftClickPressed);
    t.Method("isRightClickPressed", &InputSystem::isRightClickPressed);
    t.Method("isE_Pressed", &InputSystem::isE_Pressed);
    t.Method("isR_Pressed", &InputSystem::isR_Pressed);
    t.Method("isLeftClickReleased", &InputSystem::isLeftClickReleased);
    t.Method("isRightClickReleased", &InputSystem::isRightClickReleased);
    t.Method("isE_Relased", &InputSystem::isE_Relased);
    t.Method("isLeftClickHeld", &InputSystem::isLeftClickHeld);
    t.Method("isRightClickHeld", &InputSystem::isRightClickHeld);
    t.Method("isE_Held", &InputSystem::isE_Held);
    t.Method("isCrouchHeld", &InputSystem::isCrouchHeld);
}

// Constructor and destructor are defined here because the unique_ptr needs the complete
// NewInputSystem to delete it, and the header only declares that class.
InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

void InputSystem::Awake() {
    instance = this;
    newInputSystem = std::make_unique<NewInputSystem>();
    newInputSystem->Player.Enable();
    using Ctx = InputAction::CallbackContext;
    auto& p = newInputSystem->Player;
    // Press and held part ways on release. A tap that starts and ends between two polls leaves
    // pressed and released true and held false, so the tap is still seen.
    p.LeftClick().started.AddListener([this](const Ctx&) { leftClickPressed = leftClickHeld = true; });
    p.RightClick().started.AddListener([this](const Ctx&) { rightClickPressed = rightClickHeld = true; });
    p.E_Button().started.AddListener([this](const Ctx&) { eButtonPressed = eButtonHeld = true; });
    p.R_Button().started.AddListener([this](const Ctx&) { rButtonPressed = true; });
    p.Crouch().started.AddListener([this](const Ctx&) { crouchPressed = crouchHeld = true; });
    p.LeftClick().canceled.AddListener([this](const Ctx&) {
        leftClickReleased = true;
        leftClickHeld = false;
    });
    p.RightClick().canceled.AddListener([this](const Ctx&) {
        rightClickReleased = true;
        rightClickHeld = false;
    });
    p.E_Button().canceled.AddListener([this](const Ctx&) {
        eButtonReleased = true;
        eButtonHeld = false;
    });
    p.Crouch().canceled.AddListener([this](const Ctx&) { crouchHeld = false; });
}

void InputSystem::OnDestroy() {
    // If another InputSystem has taken over instance meanwhile, its pointer must stay.
    if (instance == this) instance = nullptr;
    newInputSystem.reset();
}

bool InputSystem::isGamepadMoving() {
    if (!newInputSystem) return false;
    movement = newInputSystem->Player.Movement().ReadValue<Vector2>();
    // Comparing the squared length with 0.01 gives a dead zone of radius 0.1 without a square
    // root: (0.05, 0.05) gives 0.005 and counts as still, (0.1, 0.1) gives 0.02 and counts as
    // moving.
    return movement.x * movement.x + movement.y * movement.y > 0.01f;
}

bool InputSystem::isRightStickMoving() {
    if (!newInputSystem) return false;
    rightStick = newInputSystem->Player.RightStick().ReadValue<Vector2>();
    return rightStick.x * rightStick.x + rightStick.y * rightStick.y > 0.01f;
}

namespace {
// Reading consumes the flag: of two callers asking after one press, the second gets false, and two
// presses before a query count as one.
bool Take(bool& latch) {
    bool v = latch;
    latch = false;
    return v;
}
}  // namespace

bool InputSystem::isLeftClickPressed() { return Take(leftClickPressed); }
bool InputSystem::isRightClickPressed() { return Take(rightClickPressed); }
bool InputSystem::isE_Pressed() { return Take(eButtonPressed); }
bool InputSystem::isR_Pressed() { return Take(rButtonPressed); }
bool InputSystem::isLeftClickReleased() { return Take(leftClickReleased); }
bool InputSystem::isRightClickReleased() { return Take(rightClickReleased); }
bool InputSystem::isE_Relased() { return Take(eButtonReleased); }
bool InputSystem::isLeftClickHeld() { return leftClickHeld; }
bool InputSystem::isRightClickHeld() { return rightClickHeld; }
bool InputSystem::isE_Held() { return eButtonHeld; }
bool InputSystem::isCrouchHeld() { return crouchHeld; }
