/*
 * Counts the time without a person's input, starts the bot's attract mode once that reaches
 * idleSeconds, and ends it at the first input the bot does not account for. Update drives this
 * every frame: while attract runs it only watches PersonActed, otherwise it advances idle_ or sets
 * it back to zero.
 */
#include "game/bot/BotDirector.h"

#include "game/ui/MainMenu.h"

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/input/InputDevices.h"
#include "game/bot/Bot.h"

NG_TYPE(BotDirector, Behaviour) {
    t.Field("idleSeconds", &BotDirector::idleSeconds);
    t.Field("attractEnabled", &BotDirector::attractEnabled);
    t.Field("onAttractStarted", &BotDirector::onAttractStarted);
    t.Field("onAttractStopped", &BotDirector::onAttractStopped);
    t.Method("SetAttractEnabled", &BotDirector::SetAttractEnabled);
    t.Method("StopAttract", &BotDirector::StopAttract);
}

bool BotDirector::PersonActed() {
    const KeyboardState& keys = InputDevices::keyboard();
    const MouseState& mouse = InputDevices::mouse();
    if (!InputDevices::touches().empty() || !keys.text.empty()) return true;
    // The bot's own virtual pad is skipped below, or its look stick would end the demonstration.
    const int botPad = Bot::enabled() ? Bot::Get().hands().gamepadId() : -1;
    for (const Gamepad& pad : InputDevices::gamepads())
        if (pad.id != botPad && pad.AnyControlPressed()) return true;
    if (Bot::enabled()) return !Bot::Get().hands().Explains(keys, mouse);
    if (keys.anyDown) return true;
    for (bool h : keys.held)
        if (h) return true;
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (mouse.held[b] || mouse.down[b]) return true;
    return mouse.delta.x != 0 || mouse.delta.y != 0 || mouse.scroll.x != 0 || mouse.scroll.y != 0;
}

void BotDirector::SetAttractEnabled(bool b) {
    // This does not end a demonstration already running, since Update reads the flag only outside
    // attract mode; StopAttract does that.
    attractEnabled = b;
    idle_ = 0;
}

void BotDirector::StopAttract() {
    idle_ = 0;
    if (!Bot::attract()) return;
    Bot::Disable();
    onAttractStopped.Invoke();
}

void BotDirector::Update() {
    if (Bot::attract()) {
        if (PersonActed()) StopAttract();
        return;
    }
    // Where there is a main menu, only its open menu waits for a demonstration: a person idle in
    // the middle of a shift keeps the controls.
    bool menuWaiting = !MainMenu::instance || MainMenu::instance->menuOpen();
    if (Bot::enabled() || !attractEnabled || !menuWaiting) {
        idle_ = 0;
        return;
    }
    if (PersonActed()) {
        idle_ = 0;
        return;
    }
    // Unscaled time keeps the wait the same length whatever the game's time scale is.
    idle_ += Time::unscaledDeltaTime();
    if (idle_ < idleSeconds) return;
    idle_ = 0;
    Bot::EnableAttract();
    onAttractStarted.Invoke();
}
