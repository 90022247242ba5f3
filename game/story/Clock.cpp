/*
 * Drives the end of a day from the clock: PlayClockAnim starts the alarm and shows the ringing
 * face, and PressVirtual swaps the face, advances the day and opens the next screen.
 */
#include "game/story/Clock.h"

#include "engine/anim/Animator.h"
#include "engine/data/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreens.h"
#include "game/story/ReactionController.h"

NG_TYPE(Clock, Interactable) {
    t.Field("alarmAnim", &Clock::alarmAnim);
    t.Field("time", &Clock::time);
    t.Field("noTime", &Clock::noTime);
    t.Field("face", &Clock::face);
    t.Method("PlayClockAnim", &Clock::PlayClockAnim);
}

void Clock::SecondStart() { Interactable::SecondStart(); }

void Clock::SetFace(const std::shared_ptr<Material>& m) {
    Renderer* r = face ? face.get() : gameObject().GetComponent<Renderer>();
    if (r && m) r->SetSharedMaterial(m);
}

void Clock::PlayClockAnim() {
    if (Animator* a = alarmAnim.get()) {
        a->SetEnabled(true);
        // Starting at time 0 plays the alarm from its beginning even if it has played before.
        a->Play("AlarmAnim", -1, 0);
    }
    SetFace(time);
}

void Clock::PressVirtual() {
    Interactable::PressVirtual();
    SetFace(noTime);
    if (GameManager* gm = GameManager::instance) {
        // The day is advanced and stored before NextDayScreen runs, so that screen finds the new
        // number: day 3 becomes 4, with customer 0.
        gm->currentDay += 1;
        gm->currentCustomer = 0;
        PlayerPrefs::SetInt("currentDay", gm->currentDay);
    }
    canInteract = false;
    if (ReactionController::instance) ReactionController::instance->InvokeReaction("ClockClicked");
    if (GameScreens::current) GameScreens::current->NextDayScreen(false);
}
