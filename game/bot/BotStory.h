#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"

class BotHands;
class Customer;
class Interactable;

// The bot's part of a story night beside the cooking, as a person plays it: it clicks through
// every dialog, picks up the ringing phone, presses the guest at the counter to hear the order,
// brings the lights back at the electric box after a black-out, presses the ringing clock at the
// end of the night and opens the gift at the end of the story. When the killer comes for the
// cook, the chosen ending decides the answer.
class BotStory {
public:
    // Knife: fetch the knife and throw it at him (the knife ending). Gift: bring the lights back
    // at the electric box, which sends him away, and serve the night out to the gift. None: leave
    // him be, so that he catches the cook and the night starts over.
    enum class Ending { Knife, Gift, None };

    // While a dialog holds the player: a click now and then moves it on.
    void WhileBlocked(BotHands& hands, float dt);
    // Runs the night's next chore, if one is due; true while it runs, so the cooking waits.
    bool Think(BotContext& ctx, float dt);
    void Reset();

    void SetEnding(Ending e) { ending_ = e; }
    Ending ending() const { return ending_; }
    // "knife", "gift" or "none" (the --ending switch); Knife for anything else.
    static Ending EndingNamed(const std::string& name);

    // Seconds the bot reads each text of a dialog before it clicks on.
    static constexpr float kReadSeconds = 0.5f;

private:
    // What wants pressing now, the most urgent first; null when nothing does.
    Interactable* Chore(std::string& why) const;
    // The answer to the killer on his way: starts the next step of the chosen ending.
    void Answer(BotContext& ctx, Customer& killer);
    void Press(BotContext& ctx, Interactable* target, const std::string& why);
    // Finds the scene's story fixtures again when the scene has changed: a walk of the whole scene
    // is too costly to take on every look round.
    void GatherFixtures();

    std::unique_ptr<BotTask> task_;
    Ref<Interactable> target_;
    float readFor_ = 0;
    struct Fixtures {
        const void* of = nullptr;  // the scene's game manager
        std::vector<Ref<Interactable>> gifts, boxes, phones, clocks;
    } fixtures_;
    Ending ending_ = Ending::Knife;
    bool chasing_ = false;
    // The knife's own mass, read before it was picked up.
    float knifeMass_ = 0;
};
