/*
 * Breaking an egg spawns a copy of entry 23 of the kitchen's object list at the egg's position,
 * unrotated and at most once per egg.
 */
#include "game/kitchen/Egg.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/scene/World.h"
#include "game/core/KitchenState.h"

NG_TYPE(Egg, GrabObject) {}

namespace {
constexpr size_t kFriedEggTemplate = 23;
}

void Egg::BreakVirtual() {
    if (broke) return;
    broke = true;
    KitchenState* gm = KitchenState::current;
    // The size is tested before the slot is read. The egg already counts as broken here, so a
    // missing template is not tried again.
    if (!gm || gm->allObjects.size() <= kFriedEggTemplate || !gm->allObjects[kFriedEggTemplate]) {
        Debug::LogWarning("Egg: no fried egg template at allObjects[23]");
        return;
    }
    World::Get().Instantiate(*gm->allObjects[kFriedEggTemplate], transform().position(), Quaternion::identity());
}
