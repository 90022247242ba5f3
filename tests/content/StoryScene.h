#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ShippedScene.h"
#include "engine/core/Time.h"
#include "game/story/DialogController.h"
#include "game/story/ReactionController.h"
#include "game/ui/MainMenu.h"

// A shipped scene opened in Story, as the main menu's button starts it, that records every
// reaction sent with the game time it was sent at.
class StoryScene : public ShippedScene {
protected:
    std::vector<std::pair<std::string, double>> sent;

    void StartStory(const std::string& scene, int day = -1) {
        MainMenu::RequestStart(GameModes::Story, day);
        Load(scene);
        ASSERT_NE(ReactionController::instance, nullptr);
        ReactionController::instance->reactionEvent.AddListener([this](const std::string& id) {
            sent.emplace_back(id, Time::time());
        });
    }

    bool Sent(const std::string& id) const { return SentAt(id) >= 0; }
    // The game time `id` was first sent at, or -1.
    double SentAt(const std::string& id) const {
        auto it = std::find_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == id; });
        return it == sent.end() ? -1 : it->second;
    }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kFrame) && !done(); ++i) Frame();
        return done();
    }
    template <class T>
    T* At(const std::string& path) {
        SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Press(Vector3 at) {
        LookAt(at);
        Frame();
        Click(kLeft);
    }
    // Clicks through the running dialog, a text at a time; returns the clicks it took.
    int ClickThroughDialog(int maxClicks = 6) {
        int clicks = 0;
        for (; clicks < maxClicks && DialogController::instance && PlayerController::blockGlobal; ++clicks) {
            Seconds(0.3f);
            Click(kLeft);
        }
        Frame(2);
        return clicks;
    }
};
