/*
 * Opens the cookbook on the current PlayerHud when pressed, and plays the book's sound even if
 * there is no HUD.
 */
#include "game/kitchen/Cookbook.h"

#include "engine/data/Reflect.h"
#include "game/audio/AudioObject.h"
#include "game/core/PlayerHud.h"

NG_TYPE(Cookbook, Interactable) { t.Field("bookAudioObject", &Cookbook::bookAudioObject); }

void Cookbook::PressVirtual() {
    Interactable::PressVirtual();
    if (PlayerHud::current) PlayerHud::current->OpenCookBook();
    if (bookAudioObject) bookAudioObject->PlayAudioOnThisObject();
}
