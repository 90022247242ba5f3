#pragma once
#include <memory>
#include <string>

#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

class BotHands;
class Interactable;

// The bot's part of a story night beside the cooking, as a person plays it: it clicks through
// every dialog, picks up the ringing phone, presses the guest at the counter to hear the order,
// brings the lights back at the electric box after a black-out, presses the ringing clock at the
// end of the night and opens the gift at the end of the story.
class BotStory {
public:
    // While a dialog holds the player: a click now and then moves it on.
    void WhileBlocked(BotHands& hands, float dt);
    // Runs the night's next chore, if one is due; true while it runs, so the cooking waits.
    bool Think(BotContext& ctx, float dt);
    void Reset();

    // Seconds the bot reads each text of a dialog before it clicks on.
    static constexpr float kReadSeconds = 0.5f;

private:
    // What wants pressing now, the most urgent first; null when nothing does.
    Interactable* Chore(std::string& why) const;

    std::unique_ptr<BotTask> task_;
    Ref<Interactable> target_;
    float readFor_ = 0;
};
