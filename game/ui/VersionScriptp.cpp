/*
 * Sets the object's version label when the behaviour starts; without a TextGraphic on the object,
 * nothing happens.
 */
#include "game/ui/VersionScriptp.h"

#include "engine/core/Application.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextGraphic.h"

NG_TYPE(VersionScriptp, Behaviour) {}

void VersionScriptp::Start() {
    if (auto* text = gameObject().GetComponent<TextGraphic>()) text->SetText("v" + Application::version());
}
