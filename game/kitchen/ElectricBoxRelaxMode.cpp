/*
 * Changes the relaxing-mode rules in the shared KitchenState and shows each change on the box. A
 * click arrives as an id: 0 to 2 flip one flag and then swap that switch's two lamps, while 3
 * steps through the intervals, writes the new one as text and returns before the lamp code. Lamps
 * are flipped, not set from the flag, so they have to start out matching it.
 */
#include "game/kitchen/ElectricBoxRelaxMode.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/KitchenState.h"

NG_RECORD(RelaxToggle) {
    t.Field("redToggle", &RelaxToggle::redToggle);
    t.Field("greenToggle", &RelaxToggle::greenToggle);
}

NG_TYPE(ElectricBoxRelaxMode, Behaviour) {
    t.Field("allRelaxToggles", &ElectricBoxRelaxMode::allRelaxToggles);
    t.Field("fixedIntervals", &ElectricBoxRelaxMode::fixedIntervals);
    t.Field("intervalText", &ElectricBoxRelaxMode::intervalText);
    t.Method("CheckToDisable", &ElectricBoxRelaxMode::CheckToDisable);
    t.Method("RelaxModeToggleClicked", &ElectricBoxRelaxMode::RelaxModeToggleClicked);
}

namespace {
// The shortest plain decimal that reads back as the same value: "1", "2.5", "12.25".
std::string PlainNumber(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the end of the text comes from the returned pointer.
    return std::string(buf, res.ptr);
}

void Flip(SceneObject* o) {
    if (o) o->SetActive(!o->activeSelf());
}
}  // namespace

void ElectricBoxRelaxMode::CheckToDisable() {
    KitchenState* gm = KitchenState::current;
    // With no current kitchen the box is hidden too.
    gameObject().SetActive(gm && gm->gameMode == GameModes::Relaxing);
}

void ElectricBoxRelaxMode::RelaxModeToggleClicked(int id) {
    Debug::Log("RelaxModeToggleClicked = " + std::to_string(id));
    KitchenState* gm = KitchenState::current;
    switch (id) {
        case 0:
            if (gm) gm->canBurnStuff = !gm->canBurnStuff;
            break;
        case 1:
            if (gm) gm->canRotStuff = !gm->canRotStuff;
            break;
        case 2:
            if (gm) gm->canBreakStuff = !gm->canBreakStuff;
            break;
        case 3: {
            if (fixedIntervals.empty()) {
                Debug::LogWarning("RelaxModeToggleClicked: " + gameObject().name + " has no fixedIntervals to choose from");
                return;
            }
            // The index moves before it is read: with intervals 10, 20 and 30 and the index at 0,
            // three clicks give 20, 30 and 10.
            if (++currentInterval >= int(fixedIntervals.size())) currentInterval = 0;
            float chosen = fixedIntervals[size_t(currentInterval)];
            if (TextGraphic* text = intervalText.get()) text->SetText(PlainNumber(chosen));
            if (gm) gm->relaxModeInterval = chosen;
            return;
        }
        default:
            break;
    }
    // Unknown ids reach this point through the default case, so the range is checked before the
    // list is indexed.
    if (id < 0 || id >= int(allRelaxToggles.size())) return;
    const RelaxToggle& toggle = allRelaxToggles[size_t(id)];
    Flip(toggle.greenToggle.get());
    Flip(toggle.redToggle.get());
}
