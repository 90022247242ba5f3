/*
 * Copies a template from KitchenState when pressed and equips the copy at the end of the frame.
 * The work runs as a task because of that wait.
 */
#include "game/kitchen/PackageBox.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/KitchenState.h"

NG_TYPE(PackageBox, Interactable) {
    t.Field("packageID", &PackageBox::packageID);
    t.Field("spawnPos", &PackageBox::spawnPos);
    t.Field("followRot", &PackageBox::followRot);
}

void PackageBox::PressVirtual() { StartTask(waitForFrameCor()); }

Task PackageBox::waitForFrameCor() {
    KitchenState* gm = KitchenState::current;
    SceneObject* original = nullptr;
    if (gm && packageID >= 0 && packageID < int(gm->allObjects.size())) original = gm->allObjects[size_t(packageID)].get();
    if (!original) {
        Debug::LogError("PackageBox " + gameObject().name + ": no template at allObjects[" + std::to_string(packageID) +
                        "] of the game manager; nothing handed out");
        co_return;
    }
    // Without a spawn point the box's own transform is used.
    Transform* at = spawnPos ? spawnPos.get() : &transform();
    Quaternion rotation = followRot ? at->rotation() : Quaternion::identity();
    Transform* holder = gm->currentGrabObjects ? &gm->currentGrabObjects->transform() : nullptr;
    // Held as a Ref across the wait, so the check afterwards can notice that the item has gone.
    Ref<SceneObject> item = Instantiate(original, at->position(), rotation, holder);
    co_await WaitForEndOfFrame();
    if (!item) co_return;
    // A template without a GrabObject is left lying at the spawn point.
    if (GrabObject* g = item->GetComponent<GrabObject>()) g->InstantEquip();
}
