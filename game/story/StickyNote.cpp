/*
 * Shows a note's dialog along with its sound and a turn of the view. ReadNote does the work and is
 * registered by name, so it can also be run without a press.
 */
#include "game/story/StickyNote.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "game/audio/AudioObject.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/story/DialogController.h"

NG_TYPE(StickyNote, Interactable) {
    t.Field("dialogID", &StickyNote::dialogID);
    t.Field("noteSound", &StickyNote::noteSound);
    t.Method("ReadNote", &StickyNote::ReadNote);
}

void StickyNote::PressVirtual() {
    Interactable::PressVirtual();
    ReadNote();
}

void StickyNote::ReadNote() {
    if (AudioObject* sound = noteSound.get()) sound->PlayAudioOnThisObject();
    // A missing dialog controller is logged but does not stop the view from turning to the note.
    if (DialogController::instance) DialogController::instance->StartDialog(dialogID, false, true);
    else Debug::LogError("StickyNote " + gameObject().name + ": no dialog controller to show dialog " + std::to_string(dialogID));
    if (PlayerController::instance) PlayerController::instance->FocusViewOn(&transform());
}
