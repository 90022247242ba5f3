#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "game/core/PlayerHud.h"

// Stands in for the in-game HUD: remembers what the player last asked it to show and aims where
// `crosshair` says (the middle of a 1280x720 view unless a test moves it).
class TestHud : public Behaviour, public PlayerHud {
public:
    std::string text;
    bool textShown = false;
    bool buttonsHeld = false, buttonsUse = false, buttonsColour = false;
    bool gamepad = false;
    Vector2 crosshair{640, 360};

    void Awake() override { PlayerHud::current = this; }
    void OnDestroy() override {
        if (PlayerHud::current == this) PlayerHud::current = nullptr;
    }
    void SetInteractableInfoText(const std::string& entry) override { text = entry; }
    void SetInteractableInfoTextActive(bool b) override {
        textShown = b;
        if (!b) text.clear();
    }
    void SetButtonsHint(bool b, bool secondB, bool thirdB) override {
        buttonsHeld = b;
        buttonsUse = secondB;
        buttonsColour = thirdB;
    }
    Vector2 crosshairScreenPosition() const override { return crosshair; }
    bool gamepadModeActive() const override { return gamepad; }
};
