#pragma once
#include "game/bot/Bot.h"
#include "game/bot/BotBrain.h"

// The built-in player off and forgetting everything when a test starts and again when it ends:
// no keys or buttons held, no walk, no map of the kitchen, no plan, nothing to practise, no trace.
// Held after the test's `GameScope`, so that it lets go before the world goes.
class BotScope {
public:
    BotScope() { Reset(); }
    ~BotScope() { Reset(); }
    BotScope(const BotScope&) = delete;
    BotScope& operator=(const BotScope&) = delete;

private:
    static void Reset() {
        BotBrain::trace = false;
        Bot::Disable();
        Bot::Get().hands().ReleaseAll();
        Bot::Get().legs().Reset();
        Bot::Get().kitchen().Reset();
        Bot::Get().brain().Reset();
        Bot::Get().brain().SetPractice({});
    }
};
