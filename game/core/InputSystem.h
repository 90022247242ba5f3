#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class NewInputSystem;

// The game's view of the gamepad: stick values with a small dead zone, and latches that keep a
// button press or release until somebody asks for it.
class InputSystem : public Behaviour {
public:
    static inline InputSystem* instance = nullptr;

    Vector2 movement;
    Vector2 rightStick;
    bool leftClickPressed = false;
    bool leftClickReleased = false;
    bool leftClickHeld = false;

    InputSystem();
    ~InputSystem() override;

    bool isGamepadMoving();
    bool isRightStickMoving();
    bool isLeftClickPressed();
    bool isRightClickPressed();
    bool isE_Pressed();
    bool isR_Pressed();
    bool isLeftClickReleased();
    bool isRightClickReleased();
    bool isE_Relased();
    bool isLeftClickHeld();
    bool isRightClickHeld();
    bool isE_Held();
    bool isCrouchHeld();

    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<NewInputSystem> newInputSystem;
    bool rightClickPressed = false;
    bool rightClickReleased = false;
    bool rightClickHeld = false;
    bool eButtonPressed = false;
    bool eButtonReleased = false;
    bool eButtonHeld = false;
    bool rButtonPressed = false;
    bool crouchPressed = false;
    bool crouchHeld = false;
};
