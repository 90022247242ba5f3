/*
 * Fills a bun with ketchup and mustard, one small step per call. Both public methods pass their
 * own value, flag, model and addition ID to AddSauce, which completes each sauce a single time.
 */
#include "game/kitchen/Bun.h"

#include "engine/data/Reflect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioController.h"

NG_ENUM_NAMED(Bun::MeatType, Bun_MeatType, {{"None", 0}, {"Raw", 1}, {"Done", 2}, {"Burned", 3}});

NG_TYPE(Bun, GrabObject) {
    t.Field("meatType", &Bun::meatType);
    t.Field("bunSkinMesh", &Bun::bunSkinMesh);
    t.Field("ketchupValue", &Bun::ketchupValue);
    t.Field("mustardValue", &Bun::mustardValue);
    t.Field("hasKetchup", &Bun::hasKetchup);
    t.Field("hasMustard", &Bun::hasMustard);
    t.Field("ketchupObj", &Bun::ketchupObj);
    t.Field("mustardObj", &Bun::mustardObj);
    t.Field("lettuceObj", &Bun::lettuceObj);
    t.Method("AddKetchupValue", &Bun::AddKetchupValue);
    t.Method("AddMustardValue", &Bun::AddMustardValue);
}

namespace {
// Shared by both sauces: accumulate, and complete the sauce once when it passes the limit.
void AddSauce(Bun& bun, float& value, bool& complete, SceneObject* shown, int additionID, float step, float limit) {
    value += step;
    // The value has to go above the limit, not just reach it. With steps of 0.2 and a limit of 8
    // that takes about 40 calls.
    if (complete || !(value > limit)) return;
    // Set before the addition is recorded, so later calls stop at the check above and the sauce is
    // not added twice.
    complete = true;
    if (AudioController::instance) AudioController::instance->SpawnCombineSoundAtPos(bun.transform().position());
    if (value > limit) value = limit;
    if (shown) shown->SetActive(true);
    bun.AddAddition(additionID, true);
}
}  // namespace

void Bun::AddKetchupValue() { AddSauce(*this, ketchupValue, hasKetchup, ketchupObj.get(), 10, valueToAdd, maxSauceSize); }

void Bun::AddMustardValue() { AddSauce(*this, mustardValue, hasMustard, mustardObj.get(), 9, valueToAdd, maxSauceSize); }
