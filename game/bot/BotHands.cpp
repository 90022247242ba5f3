/*
 * Turns what the bot wants into injected device events. Walk sends key changes at once, while
 * Turn, Click and Hold only record a wish. Flush then posts the button changes and after them the
 * view turn, as mouse motion when the cursor is locked and through a virtual gamepad stick
 * otherwise. keys_, posted_ and postedDelta_ remember what was sent, and Explains compares the
 * devices with them.
 */
#include "game/bot/BotHands.h"

#include <cmath>

#include "engine/platform/Cursor.h"
#include "game/core/PlayerController.h"

namespace {
constexpr KeyCode kWalkKeys[] = {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D};
// The desktop bindings of the player's buttons: left mouse, right mouse, E.
constexpr int kMouseLeft = 0, kMouseRight = 1;
// How the player turns one pixel of mouse motion into degrees, given its sensitivity.
constexpr float kMouseDegreesPerPixel = 0.1f;
// The look stick's dead zone as the input asset gives it; the bot inverts it to turn exactly.
constexpr float kStickMin = 0.125f, kStickMax = 0.925f;
constexpr float kAxisOn = 0.3f;
}  // namespace

// Each axis becomes plain key states with a dead band: (0.2, 0.9) holds W alone, (0.5, 0.9) holds
// W and D.
void BotHands::Walk(Vector2 axes) {
    SetKey(0, axes.y > kAxisOn);
    SetKey(2, axes.y < -kAxisOn);
    SetKey(1, axes.x < -kAxisOn);
    SetKey(3, axes.x > kAxisOn);
}

void BotHands::SetKey(int slot, bool down) {
    if (keys_[slot] == down) return;
    keys_[slot] = down;
    InputDevices::InjectKey(kWalkKeys[slot], down);
}

void BotHands::Turn(float yaw, float pitchDown) {
    yaw_ += yaw;
    pitchDown_ += pitchDown;
}

void BotHands::Click(Button b) {
    want_[int(b)] = true;
    // A count of 1 asks Flush for the release by itself, while the 0 set by Hold keeps the button
    // down until told otherwise.
    clickFrames_[int(b)] = 1;
}

void BotHands::Hold(Button b, bool down) {
    want_[int(b)] = down;
    clickFrames_[int(b)] = 0;
}

void BotHands::PostButton(Button b, bool down) {
    posted_[int(b)] = down;
    switch (b) {
    case Button::Interact: InputDevices::InjectMouseButton(kMouseLeft, down); break;
    case Button::Drop: InputDevices::InjectMouseButton(kMouseRight, down); break;
    case Button::Use: InputDevices::InjectKey(KeyCode::E, down); break;
    case Button::Count: break;
    }
}

void BotHands::Flush() {
    bool pressing = false;
    for (int i = 0; i < int(Button::Count); ++i) {
        // For a click, the first Flush finds want_ set and posted_ not, and posts the press. The
        // second finds them equal, counts 1 down to 0 and posts the release.
        if (want_[i] == posted_[i]) {
            // A click whose press has gone out: its release follows in this frame.
            if (want_[i] && clickFrames_[i] > 0 && --clickFrames_[i] == 0) {
                want_[i] = false;
                PostButton(Button(i), false);
            }
            continue;
        }
        if (want_[i]) pressing = true;
        PostButton(Button(i), want_[i]);
    }

    // Cleared first, so that each path below that sends no motion leaves Explains expecting a
    // still mouse.
    postedDelta_ = Vector2::zero;
    if (pressing) {
        // The turn is dropped, not saved up; the caller has to ask for it again.
        yaw_ = pitchDown_ = 0;
        if (stickDeflected_) LookWithStick(0, 0);
        return;
    }
    PlayerController* player = PlayerController::instance;
    float sens = player ? player->mouseSensitivity : 0;
    if (sens <= 0 || (yaw_ == 0 && pitchDown_ == 0)) {
        if (stickDeflected_) LookWithStick(0, 0);
        yaw_ = pitchDown_ = 0;
        return;
    }
    if (Cursor::lockState() == CursorLockMode::Locked) {
        // Turning 10 degrees at sensitivity 2 takes 10 / (2 * 0.1) = 50 pixels. The pitch changes
        // sign because positive motion looks up.
        float x = yaw_ / (sens * kMouseDegreesPerPixel);
        float y = -pitchDown_ / (sens * kMouseDegreesPerPixel);
        if (player->invertedMouseX) x = -x;
        if (player->invertedMouseY) y = -y;
        postedDelta_ = Vector2(x, y);
        InputDevices::InjectMouseMotion(postedDelta_);
        if (stickDeflected_) LookWithStick(0, 0);
    } else {
        LookWithStick(yaw_, pitchDown_);
    }
    yaw_ = pitchDown_ = 0;
}

// The stick turns by its deflection times the sensitivity each frame; beyond a full deflection
// the rest of the turn is simply lost and asked for again next frame.
void BotHands::LookWithStick(float yaw, float pitchDown) {
    PlayerController* player = PlayerController::instance;
    float sens = player ? player->mouseSensitivity : 1;
    Vector2 want(yaw / sens, -pitchDown / sens);
    if (player && player->invertedMouseX) want.x = -want.x;
    if (player && player->invertedMouseY) want.y = -want.y;
    float mag = want.magnitude();
    if (mag > 1) want = want / mag, mag = 1;
    Vector2 raw;
    // Maps the wanted size onto the range between the dead zone limits and keeps the direction:
    // 0.5 becomes 0.125 + 0.5 * 0.8 = 0.525, and 1 becomes 0.925.
    if (mag > 1e-4f) raw = want * ((kStickMin + mag * (kStickMax - kStickMin)) / mag);
    if (pad_ < 0) pad_ = InputDevices::InjectGamepadAdded("Bot Gamepad");
    InputDevices::InjectGamepadAxis(pad_, GamepadAxis::RightX, raw.x);
    InputDevices::InjectGamepadAxis(pad_, GamepadAxis::RightY, raw.y);
    stickDeflected_ = mag > 1e-4f;
}

void BotHands::ReleaseAll() {
    for (int i = 0; i < kKeySlots; ++i) SetKey(i, false);
    for (int i = 0; i < int(Button::Count); ++i) {
        want_[i] = false;
        clickFrames_[i] = 0;
        if (posted_[i]) PostButton(Button(i), false);
    }
    // The stick is centred while the pad still exists; once pad_ is -1, LookWithStick would add a
    // new one.
    if (stickDeflected_) LookWithStick(0, 0);
    if (pad_ >= 0) InputDevices::InjectGamepadRemoved(pad_);
    pad_ = -1;
    yaw_ = pitchDown_ = 0;
    postedDelta_ = Vector2::zero;
}

bool BotHands::Explains(const KeyboardState& keys, const MouseState& mouse) const {
    for (int k = 0; k < kKeyCodeCount; ++k) {
        // Only surplus input counts: a key the bot posted but the devices do not show is no sign
        // of a person.
        if (!keys.held[k] && !keys.down[k]) continue;
        bool ours = false;
        for (int s = 0; s < kKeySlots; ++s)
            if (int(kWalkKeys[s]) == k) ours = keys_[s];
        if (k == int(KeyCode::E)) ours = posted_[int(Button::Use)];
        // Mouse buttons show among the keys too.
        if (k == int(KeyCode::Mouse0)) ours = posted_[int(Button::Interact)];
        if (k == int(KeyCode::Mouse1)) ours = posted_[int(Button::Drop)];
        if (!ours) return false;
    }
    for (int b = 0; b < kMouseButtonCount; ++b) {
        if (!mouse.held[b] && !mouse.down[b]) continue;
        bool ours = (b == kMouseLeft && posted_[int(Button::Interact)]) || (b == kMouseRight && posted_[int(Button::Drop)]);
        if (!ours) return false;
    }
    if (mouse.scroll.x != 0 || mouse.scroll.y != 0) return false;
    return std::fabs(mouse.delta.x - postedDelta_.x) < 0.01f && std::fabs(mouse.delta.y - postedDelta_.y) < 0.01f;
}
