#include "game/bot/Bot.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/StateDump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PlayerController.h"

Bot& Bot::Get() {
    static Bot bot;
    return bot;
}

void Bot::Start(bool attract) {
    Bot& b = Get();
    if (b.enabled_) {
        // Taken over for real play: what it does from now on is stored.
        if (b.attract_ && !attract) {
            PlayerPrefs::EndScratch();
            b.attract_ = false;
        }
        return;
    }
    // The demonstration plays on a scratch copy of the preferences, so idling at the menu spends
    // no advertisement counter, first start or setting of the player's.
    if (attract && !PlayerPrefs::BeginScratch()) {
        Debug::LogWarning("Bot: no attract mode without a scratch copy of the preferences");
        return;
    }
    b.attract_ = attract;
    b.enabled_ = true;
    b.brain_.Reset();
    b.brain_.ResetCounts();
    b.legs_.Reset();
    b.kitchen_.Reset();
    b.story_.Reset();
    b.wasBlocked_ = true;
    World::Get().AddSystem(&b);
    Debug::Log(attract ? "Bot: attract mode on" : "Bot: playing");
}

void Bot::RegisterStateKeys() {
    // What it served, by dish, since it began to play; nothing before.
    StateDump::Register("bot", []() -> nlohmann::json {
        if (!enabled()) return nullptr;
        nlohmann::json byDish = nlohmann::json::object();
        for (auto [id, n] : Get().brain().servedByDish()) byDish[std::to_string(id)] = n;
        return {{"dishesServed", Get().brain().dishesServed()}, {"servedByDish", byDish}};
    });
}

void Bot::Enable() { Get().Start(false); }
void Bot::EnableAttract() { Get().Start(true); }

void Bot::Disable() {
    Bot& b = Get();
    if (!b.enabled_) return;
    if (b.attract_) PlayerPrefs::EndScratch();
    b.enabled_ = false;
    b.attract_ = false;
    b.hands_.ReleaseAll();
    b.brain_.Reset();
    b.story_.Reset();
    b.legs_.Reset();
    World::Get().RemoveSystem(&b);
    Debug::Log("Bot: stopped");
}

bool Bot::enabled() { return Get().enabled_; }
bool Bot::attract() { return Get().enabled_ && Get().attract_; }

void Bot::OnSceneChanged() {
    hands_.ReleaseAll();
    brain_.Reset();
    story_.Reset();
    legs_.Reset();
    kitchen_.Reset();
}

void Bot::EndFrame() {
    if (!enabled_) return;
    PlayerController* player = PlayerController::instance;
    // Frozen by a screen, a dialog or the pause: hands off until play resumes, then think anew.
    bool blocked = !player || PlayerController::blockGlobal || Time::timeScale() == 0;
    if (blocked) {
        if (!wasBlocked_) {
            hands_.ReleaseAll();
            brain_.Reset();
            story_.Reset();
            legs_.Abandon();
        }
        wasBlocked_ = true;
        story_.WhileBlocked(hands_, Time::unscaledDeltaTime());
        hands_.Flush();
        return;
    }
    wasBlocked_ = false;
    legs_.BeginThinking();
    BotContext ctx{hands_, legs_, kitchen_};
    const bool storyBusy = story_.Think(ctx, Time::deltaTime());
    // The cooking thinks anew around a chore of the night, which may have moved the player.
    if (storyBusy != storyBusy_) brain_.Reset();
    storyBusy_ = storyBusy;
    if (!storyBusy) brain_.Think(ctx, Time::deltaTime());
    legs_.EndThinking();
    hands_.Flush();
}
