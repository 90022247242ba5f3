/*
 * Registers named providers that turn the running game's state into JSON for the snapshot. The
 * lambdas and helpers keep no pointers between calls: they look their objects up when a snapshot
 * asks, so they can be registered before a scene is loaded and still hold after a reload. Absence
 * is reported by shape. A missing manager, timer or player gives null, the customer and whiteboard
 * helpers keep their keys with empty arrays, and the menu becomes an empty object.
 */
#include "game/ui/GameStateDump.h"

#include "engine/data/StateDump.h"

#include <nlohmann/json.hpp>
#include "engine/prefs/Leaderboard.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/flow/WhiteBoard.h"
#include "game/ui/FadeScreen.h"
#include "game/ui/UIController.h"

namespace {
using json = nlohmann::json;

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// False for an unset reference as well as for an object hidden by itself or by a parent.
bool Active(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

json CustomerState() {
    Customer* c = CustomersController::instance ? CustomersController::instance->GetCurrentCustomer() : nullptr;
    // The keys are filled in before the null test, so they exist without a guest too; "present"
    // tells an absent guest from one who has not ordered yet.
    json j = {{"present", c != nullptr}, {"ordered", c && c->DidOrder()}, {"order", json::array()}};
    if (!c) return j;
    for (auto& item : c->endlessOrder)
        j["order"].push_back({{"objectID", item.objectID}, {"additions", item.additions}, {"orderDone", item.orderDone}});
    return j;
}

json WhiteboardState() {
    json j = {{"lines", json::array()}, {"marks", json::array()}};
    WhiteBoard* wb = FindObjectOfType<WhiteBoard>();
    if (!wb) return j;
    // An unset text gives an empty string instead of being skipped, so positions in "lines" match
    // those in whiteBoardText.
    for (auto& t : wb->whiteBoardText) j["lines"].push_back(t ? t->text : std::string());
    for (auto& x : wb->xObjects) j["marks"].push_back(Active(x));
    return j;
}

json MenuState() {
    json j = json::object();
    UIController* ui = UIController::instance;
    // Without a UI the keys are missing, which differs from a false that means a hidden screen.
    if (!ui) return j;
    j["mainMenu"] = Active(ui->mainMenuScreen);
    j["continue"] = Active(ui->continueBtn);
    j["settings"] = Active(ui->settingsScreen);
    j["pause"] = Active(ui->pauseMenu);
    return j;
}

json LeaderboardState() {
    json runs = json::array();
    for (auto& r : Leaderboard::Main().Best()) runs.push_back({{"seconds", r.seconds}, {"date", r.date}});
    return runs;
}

}  // namespace

void RegisterGameStateKeys() {
    StateDump::Register("gameMode", [] {
        // Both branches are wrapped in json because the conditional operator needs one common
        // type; the mode is written as its enum number.
        return GameManager::instance ? json(int(GameManager::instance->gameMode)) : json(nullptr);
    });
    StateDump::Register("currentDay", [] {
        return GameManager::instance ? json(GameManager::instance->currentDay) : json(nullptr);
    });
    // The night Continue would resume, as the wall clock stored it.
    StateDump::Register("storedDay", [] { return json(PlayerPrefs::GetInt("currentDay", 0)); });
    StateDump::Register("ordersCompleted", [] {
        return GameManager::instance ? json(GameManager::instance->ordersCompleted) : json(nullptr);
    });
    StateDump::Register("currentCustomer", []() -> json {
        Customer* c = CustomersController::instance ? CustomersController::instance->GetCurrentCustomer() : nullptr;
        if (!c) return nullptr;
        return c->gameObject().name;
    });
    StateDump::Register("timer", []() -> json {
        TimerController* t = TimerController::instance;
        if (!t) return json(nullptr);
        // Visible needs all three: a text that is set, an object active up to its root, and the
        // text component itself enabled.
        bool visible = t->timerText && t->timerText->gameObject().activeInHierarchy() && t->timerText->enabled();
        return json{{"visible", visible},
                    {"current", t->currentTimerInSeconds},
                    {"elapsed", t->timeElapsedValue},
                    {"gameOver", t->isGameOver()}};
    });
    StateDump::Register("player", []() -> json {
        PlayerController* p = PlayerController::instance;
        if (!p) return json(nullptr);
        // Stays null with empty hands, so "held" is present whenever the player is.
        json held = nullptr;
        if (GrabObject* g = p->getGrabObj()) held = json{{"name", g->gameObject().name}, {"objectID", g->grabObjectID}};
        return json{{"position", Vec(p->transform().position())}, {"held", held}};
    });
    StateDump::Register("customer", CustomerState);
    // Counts the Customer objects found in the scene, while "customer" describes just the current
    // one.
    StateDump::Register("customersInDiner", [] { return json(FindObjectsOfType<Customer>().size()); });
    StateDump::Register("whiteboard", WhiteboardState);
    StateDump::Register("fadeScreen", [] { return json{{"alpha", FadeScreen::alpha()}, {"text", FadeScreen::text()}}; });
    StateDump::Register("menu", MenuState);
    StateDump::Register("leaderboard", LeaderboardState);
}
