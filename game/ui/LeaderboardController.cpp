/*
 * Shows the best runs as rows in a scrollable holder. Start calls CheckRefresh, which spawns rows
 * into an empty holder or adopts the ones already there, and both ways end in RefreshLeaderboard,
 * which reads the runs and writes them into the rows. Update only moves the scrollbar from the
 * gamepad's right stick.
 */
#include "game/ui/LeaderboardController.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/prefs/Leaderboard.h"
#include "engine/scene/World.h"
#include "engine/ui/Scrollbar.h"
#include "game/core/GrabObject.h"
#include "game/core/InputSystem.h"
#include "game/core/PlayerController.h"
#include "game/ui/LeaderboardSlot.h"

NG_TYPE(LeaderboardController, Behaviour) {
    t.Field("leaderboardSlotPrefab", &LeaderboardController::leaderboardSlotPrefab);
    t.Field("leaderboardSlotHolder", &LeaderboardController::leaderboardSlotHolder);
    t.Field("firstPlace", &LeaderboardController::firstPlace);
    t.Field("secondPlace", &LeaderboardController::secondPlace);
    t.Field("thirdPlace", &LeaderboardController::thirdPlace);
    t.Field("basicOne", &LeaderboardController::basicOne);
    t.Field("basicTwo", &LeaderboardController::basicTwo);
    t.Field("scrollbar", &LeaderboardController::scrollbar);
    t.Field("sliderSensitivty", &LeaderboardController::sliderSensitivty);
    t.Method("CheckRefresh", &LeaderboardController::CheckRefresh);
    t.Method("SpawnSlots", &LeaderboardController::SpawnSlots);
    t.Method("RefreshLeaderboard", &LeaderboardController::RefreshLeaderboard);
    t.Method("NextLeaderboard", &LeaderboardController::NextLeaderboard);
    t.Method("PreviousLeaderboard", &LeaderboardController::PreviousLeaderboard);
}

void LeaderboardController::Start() { CheckRefresh(); }

void LeaderboardController::CheckRefresh() {
    Transform* holder = leaderboardSlotHolder.get();
    // Children in the holder are the sign that rows exist, so a second call refreshes them and
    // does not spawn another set.
    if (holder && holder->childCount() == 0) {
        SpawnSlots();
        return;
    }
    // Slots placed in the scene are filled as spawned ones would be.
    if (leaderboardSlots.empty() && holder)
        for (LeaderboardSlot* s : holder->gameObject().GetComponentsInChildren<LeaderboardSlot>(true)) leaderboardSlots.emplace_back(s);
    RefreshLeaderboard();
}

void LeaderboardController::SpawnSlots() {
    Transform* holder = leaderboardSlotHolder.get();
    // One missing reference is enough to give up; if both are missing, the message names the
    // holder.
    if (!leaderboardSlotPrefab || !holder) {
        Debug::LogError("LeaderboardController " + gameObject().name + ": no " +
                        (holder ? "leaderboardSlotPrefab" : "leaderboardSlotHolder") + "; no slots are made");
        return;
    }
    // Rows are appended without emptying the list first, which is why CheckRefresh comes here only
    // while the holder has no children.
    for (int i = 0; i < kSlotCount; ++i)
        if (LeaderboardSlot* s = Instantiate(leaderboardSlotPrefab, transform().position(), Quaternion::identity(), holder)) {
            // A template kept inactive in the scene must not make its copies invisible.
            s->gameObject().SetActive(true);
            leaderboardSlots.emplace_back(s);
        }
    RefreshLeaderboard();
}

// The index counts from 0. Below the three medal places odd and even rows alternate: index 3 gives
// basicOne, index 4 gives basicTwo.
Color LeaderboardController::PlaceColor(int index) const {
    switch (index) {
        case 0: return firstPlace;
        case 1: return secondPlace;
        case 2: return thirdPlace;
        default: return index % 2 ? basicOne : basicTwo;
    }
}

void LeaderboardController::RefreshLeaderboard() {
    if (leaderboardSlots.empty()) return;
    std::string error;
    // Asks for no more runs than there are rows. An error is logged, and whatever runs came back
    // are still shown.
    std::vector<LeaderboardRun> runs = Leaderboard::Main().Best(int(leaderboardSlots.size()), &error);
    if (!error.empty()) Debug::LogError(error);
    // Rows beyond the last run are not touched: with 12 runs, indices 0 to 11 are written and the
    // rest keep what they show. The run's date goes into the name column, and the null avatar
    // picks the row's grey tint.
    for (size_t i = 0; i < runs.size() && i < leaderboardSlots.size(); ++i)
        if (LeaderboardSlot* slot = leaderboardSlots[i].get())
            slot->SetSlot(int(i) + 1, runs[i].date, float(runs[i].seconds), nullptr, PlaceColor(int(i)));
}

void LeaderboardController::Update() {
    InputSystem* input = InputSystem::instance;
    Scrollbar* bar = scrollbar.get();
    if (!input || !bar || !input->isRightStickMoving()) return;
    float y = input->rightStick.y;
    // Deflections up to 0.02 are ignored, so a stick that rests slightly off centre does not move
    // the list.
    if (std::fabs(y) <= 0.02f || !PlayerController::instance || !PlayerController::instance->GetUsingGamepad()) return;
    // With the default divisor of 40, a full deflection of 1 moves the value by 0.025 in each
    // update.
    bar->SetValue(bar->value() + y / sliderSensitivty);
}
