#pragma once
#include "engine/scene/World.h"
#include "game/bot/BotBrain.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/bot/BotStory.h"

// The built-in player. Once enabled it watches the game at the end of every frame and answers
// with keyboard and mouse input for the next one, exactly as a person at the controls would;
// it keeps playing across scene loads until disabled.
//
//   Bot::Enable();   // --autoplay, after the first scene has loaded
class Bot : public EngineSystem {
public:
    static Bot& Get();
    static void Enable();
    // Started by the main menu's attract mode: any input from a person stops it again.
    static void EnableAttract();
    static void Disable();
    static bool enabled();
    static bool attract();
    // Adds the "bot" key to the --dump-state snapshot (part of the game's start-up list).
    static void RegisterStateKeys();

    BotBrain& brain() { return brain_; }
    BotHands& hands() { return hands_; }
    BotNavigator& legs() { return legs_; }
    BotKitchen& kitchen() { return kitchen_; }
    BotStory& story() { return story_; }

    void EndFrame() override;
    void OnSceneChanged() override;

private:
    Bot() { kitchen_.SetLegs(&legs_); }
    void Start(bool attract);

    BotHands hands_;
    BotNavigator legs_;
    BotKitchen kitchen_;
    BotBrain brain_;
    BotStory story_;
    bool enabled_ = false;
    bool attract_ = false;
    bool wasBlocked_ = true;
    // A story chore had the hands last frame.
    bool storyBusy_ = false;
};
