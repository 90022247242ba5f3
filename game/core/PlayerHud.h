#pragma once
#include <string>

#include "engine/core/Math.h"

// What the player needs from the in-game HUD, which lives above the interaction core. The HUD
// registers itself in `current` while it exists; without one the player shows nothing, aims at
// the screen centre and assumes touch or mouse play.
class PlayerHud {
public:
    static inline PlayerHud* current = nullptr;

    // Shows the localization entry `entry` as the pointed-at name; visibility is unchanged.
    virtual void SetInteractableInfoText(const std::string& entry) = 0;
    // Shows or hides (and clears) the name text together with the crosshair highlight.
    virtual void SetInteractableInfoTextActive(bool b) = 0;
    // Which on-screen buttons to offer: something held, a tool with a use action, a tool with a
    // secondary action.
    virtual void SetButtonsHint(bool b, bool secondB, bool thirdB) = 0;
    // Where the crosshair is drawn, in screen pixels (origin bottom left).
    virtual Vector2 crosshairScreenPosition() const = 0;
    // Whether the HUD is in gamepad mode.
    virtual bool gamepadModeActive() const = 0;
    // Shows the recipe book; a HUD without one ignores it.
    virtual void OpenCookBook() {}

protected:
    ~PlayerHud() = default;
};
