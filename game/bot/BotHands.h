#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/input/InputDevices.h"

// The bot's keyboard, mouse and (only when the cursor is free) gamepad: it gathers what the bot
// wants to do this frame and posts it as device events, which the input system applies at the
// start of the next frame. It never touches the game itself.
class BotHands {
public:
    enum class Button { Interact, Drop, Use, Count };

    // Walking input in body space: x right, y forward, each in [-1, 1]; held until changed.
    void Walk(Vector2 axes);
    void Stop() { Walk(Vector2::zero); }
    // Turns the view by `yaw` degrees to the right and `pitchDown` degrees downwards this frame.
    void Turn(float yaw, float pitchDown);
    // A press and, one frame later, the release.
    void Click(Button b);
    void Hold(Button b, bool down);
    bool holding(Button b) const { return want_[int(b)]; }

    // Posts this frame's events. Looking waits while a button goes down, so that a drop is
    // never a swipe.
    void Flush();
    // Lets go of every key and button.
    void ReleaseAll();

    // Whether the devices show exactly what the bot posted for this frame; anything else is a
    // person at the controls.
    bool Explains(const KeyboardState& keys, const MouseState& mouse) const;
    // The virtual gamepad used to look while the cursor is free (-1: none yet).
    int gamepadId() const { return pad_; }

private:
    void SetKey(int slot, bool down);
    void PostButton(Button b, bool down);
    void LookWithStick(float yaw, float pitchDown);

    static constexpr int kKeySlots = 4;  // W A S D
    std::array<bool, kKeySlots> keys_{};
    std::array<bool, int(Button::Count)> want_{};
    std::array<bool, int(Button::Count)> posted_{};
    std::array<int, int(Button::Count)> clickFrames_{};
    float yaw_ = 0, pitchDown_ = 0;
    Vector2 postedDelta_;
    int pad_ = -1;
    bool stickDeflected_ = false;
};
