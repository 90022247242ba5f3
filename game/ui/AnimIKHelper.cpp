/*
 * Forwards the animator's IK callback, layer index included, while the linked customer exists.
 */
#include "game/ui/AnimIKHelper.h"

#include "engine/data/Reflect.h"
#include "game/flow/Customer.h"

NG_TYPE(AnimIKHelper, Behaviour) { t.Field("customerObj", &AnimIKHelper::customerObj); }

void AnimIKHelper::OnAnimatorIK(int layerIndex) {
    if (Customer* c = customerObj.get()) c->OnAnimatorIK(layerIndex);
}
