/*
 * Waits 7 seconds from Start, shrinks the child to nothing over about 0.1 seconds and then has the
 * whole object destroyed.
 */
#include "game/kitchen/DecalSelfDestroy.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

NG_TYPE(DecalSelfDestroy, Behaviour) { t.Field("decalChild", &DecalSelfDestroy::decalChild); }

void DecalSelfDestroy::Start() { StartTask(selfDestruct()); }

Task DecalSelfDestroy::selfDestruct() {
    co_await WaitForSeconds(7);
    const float duration = 0.1f;
    const Vector3 from = decalChild ? decalChild->transform().localScale() : Vector3::zero;
    // The first pass draws the full size; at elapsed 0.05 the child is at half its starting scale.
    for (float elapsed = 0; elapsed <= duration; elapsed += Time::deltaTime()) {
        if (decalChild) decalChild->transform().SetLocalScale(Vector3::Lerp(from, Vector3::zero, elapsed / duration));
        co_await NextFrame();
    }
    // The last pass of the loop can stop short of the full duration, so the scale is set to
    // exactly zero here.
    if (decalChild) decalChild->transform().SetLocalScale(Vector3::zero);
    Destroy(&gameObject(), 0.1f);
}
