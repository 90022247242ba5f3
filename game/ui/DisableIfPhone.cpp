/*
 * Switches the object off on a mobile platform; nothing here switches it back on.
 */
#include "game/ui/DisableIfPhone.h"

#include "engine/core/Application.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(DisableIfPhone, Behaviour) {}
NG_TYPE(DisableIfPC, Behaviour) {}

void DisableIfPhone::Apply() {
    if (Application::isMobilePlatform()) gameObject().SetActive(false);
}
