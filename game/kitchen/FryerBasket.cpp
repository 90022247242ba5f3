/*
 * Runs one frying cycle at a time per basket. A raw portion that touches it is swapped for the
 * basket's own food object and starts fryCorutine, which turns the food fried and, outside
 * Relaxing mode, burned. PressVirtual lifts the basket, which stops that task and sets
 * somethingFried; the food then waits for EmptyFryerBasket, called by a fries container or by a
 * second press on burned food. Between them tempCor and somethingFried keep a new portion out
 * until the basket is empty again.
 */
#include "game/kitchen/FryerBasket.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioObject.h"
#include "game/core/GrabObject.h"
#include "game/core/KitchenState.h"

NG_TYPE(Fryer, Behaviour) {}

NG_TYPE(FryerBasket, TriggerObject) {
    t.Field("fryerBasketObjects", &FryerBasket::fryerBasketObjects);
    t.Field("basketAnimator", &FryerBasket::basketAnimator);
    t.Field("greenLight", &FryerBasket::greenLight);
    t.Field("redLight", &FryerBasket::redLight);
    t.Field("frozenFries", &FryerBasket::frozenFries);
    t.Field("friedFries", &FryerBasket::friedFries);
    t.Field("burnedFries", &FryerBasket::burnedFries);
    t.Field("frozenOnionRings", &FryerBasket::frozenOnionRings);
    t.Field("friedOnionRings", &FryerBasket::friedOnionRings);
    t.Field("burnedOnionRings", &FryerBasket::burnedOnionRings);
    t.Field("chickenNuggetMats", &FryerBasket::chickenNuggetMats);
    t.Field("oilSteam", &FryerBasket::oilSteam);
    t.Field("oilMesh", &FryerBasket::oilMesh);
    t.Field("deepFryerSound", &FryerBasket::deepFryerSound);
    t.Field("fryLoop", &FryerBasket::fryLoop);
    t.Field("trashAudioObject", &FryerBasket::trashAudioObject);
    t.Field("fryerMain", &FryerBasket::fryerMain);
    t.Field("burned", &FryerBasket::burned);
    t.Method("PlayDeepFrySound", &FryerBasket::PlayDeepFrySound);
    t.Method("StartFryLoopSound", &FryerBasket::StartFryLoopSound);
    t.Method("StopFryLoopSound", &FryerBasket::StopFryLoopSound);
    t.Method("SomethingFriedDelay", &FryerBasket::SomethingFriedDelay);
    t.Method("EmptyFryerBasket", &FryerBasket::EmptyFryerBasket);
}

namespace {
constexpr int kRawFries = 29, kRawOnionRings = 30, kRawNuggets = 31;
constexpr float kLoopVolume = 0.35f;
constexpr float kRestingWave = 5, kFryingWave = 1.5f;
constexpr const char* kWaveHeight = "_WaveHeight";

void SetActive(const Ref<SceneObject>& o, bool b) {
    if (o) o->SetActive(b);
}

Material* OilMaterial(Renderer* oil) {
    if (!oil) return nullptr;
    auto m = oil->material();
    return m.get();
}
}  // namespace

// Looks for the model name anywhere in the text, so "Nugget2 (1)" still gives 1. A name that
// matches nothing is treated as the first nugget.
int FryerBasket::getNuggetID(const std::string& nuggetName) {
    if (nuggetName.find("Nugget1") != std::string::npos) return 0;
    if (nuggetName.find("Nugget2") != std::string::npos) return 1;
    if (nuggetName.find("Nugget3") != std::string::npos) return 2;
    return 0;
}

void FryerBasket::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    if (!tempGrabObj || tempCor || somethingFried) return;
    int index = -1;
    switch (tempGrabObj->grabObjectID) {
        case kRawFries: index = 0; break;
        case kRawOnionRings: index = 1; break;
        case kRawNuggets: index = 2; break;
        // Anything but the three raw portions is left alone and not destroyed.
        default: return;
    }
    if (size_t(index) < fryerBasketObjects.size()) SetActive(fryerBasketObjects[size_t(index)], true);
    PlayBasketAnimNormal(index);
    Destroy(&tempGrabObj->gameObject());
}

void FryerBasket::PlayBasketAnimNormal(int grabID) {
    Invoke("PlayDeepFrySound", 0.4f);
    // UpdateMaterials uses this later to find the food object that has to change its look.
    currentID = grabID;
    if (AudioController::instance) AudioController::instance->SpawnCombineSoundAtPos(transform().position());
    tempCor = StartTask(fryCorutine());
}

// Counted from the drop: the basket goes down at 0.3 seconds, the oil wave eases for about 1
// second, and 8 seconds later, at about 9.3, the food is fried. It burns after 8 more, at about
// 17.3. In Relaxing mode the task ends at the fried stage, so the food can stay in the oil.
Task FryerBasket::fryCorutine() {
    if (oilSteam) oilSteam->Play(true);
    // This delay runs alongside the waits below, so the loop starts at 8 seconds. The food is done
    // no sooner than 8.3 seconds, even with no oil to ease, so the loop is on before the basket
    // can be lifted.
    Invoke("StartFryLoopSound", 8);
    co_await WaitForSeconds(0.3f);

    if (basketAnimator) basketAnimator->Play("FryerBasketAnim", -1, 0);
    if (Material* oil = OilMaterial(oilMesh.get())) {
        const float start = oil->GetFloat(kWaveHeight);
        float elapsed = 0;
        while (elapsed <= 1) {
            // Starting from the resting wave of 5, half a second gives 5 + (1.5 - 5) * 0.5 = 3.25.
            oil->SetFloat(kWaveHeight, start + (kFryingWave - start) * Mathf::Min(elapsed / 1, 1.0f));
            co_await NextFrame();
            elapsed += Time::deltaTime();
        }
        oil->SetFloat(kWaveHeight, kFryingWave);
    }

    co_await WaitForSeconds(8);
    UpdateMaterials(true);
    SetActive(greenLight, true);
    // PressVirtual ignores the basket until this is set, so raw food cannot be lifted out early.
    isClickable = true;
    noOutline = false;
    gameObject().SetLayer(kInteractableLayer);
    SetMeshColliderConvex(true);

    KitchenState* gm = KitchenState::current;
    if (gm && gm->gameMode == GameModes::Relaxing) co_return;
    co_await WaitForSeconds(8);
    UpdateMaterials(false);
    burned = true;
    SetActive(greenLight, false);
    SetActive(redLight, true);
}

std::shared_ptr<Material> FryerBasket::LookFor(int index, const std::string& rendererName, int stage) const {
    switch (index) {
        case 0: return stage == 0 ? frozenFries : stage == 1 ? friedFries : burnedFries;
        case 1: return stage == 0 ? frozenOnionRings : stage == 1 ? friedOnionRings : burnedOnionRings;
        default: {
            // Fried nuggets come first in the list, then raw, then burned.
            const int group = stage == 1 ? 0 : stage == 0 ? 3 : 6;
            // A raw Nugget1 is 0 + 3 = 3 and a burned Nugget3 is 2 + 6 = 8. If the list is too
            // short the result is null, and the callers then leave that renderer's material as it
            // was.
            const size_t at = size_t(getNuggetID(rendererName) + group);
            return at < chickenNuggetMats.size() ? chickenNuggetMats[at] : nullptr;
        }
    }
}

void FryerBasket::UpdateMaterials(bool toFried) {
    // A negative id becomes a huge number in the cast, so this one comparison covers both ends of
    // the range.
    if (size_t(currentID) >= fryerBasketObjects.size() || !fryerBasketObjects[size_t(currentID)]) return;
    for (MeshRenderer* m : fryerBasketObjects[size_t(currentID)]->GetComponentsInChildren<MeshRenderer>(true))
        if (auto mat = LookFor(currentID, m->gameObject().name, toFried ? 1 : 2)) m->SetMaterials({mat});
}

// Goes through all the basket objects, not just the current one, so the next portion starts out
// raw whichever food it is.
void FryerBasket::ResetMaterials() {
    for (size_t i = 0; i < fryerBasketObjects.size(); ++i) {
        if (!fryerBasketObjects[i]) continue;
        for (MeshRenderer* m : fryerBasketObjects[i]->GetComponentsInChildren<MeshRenderer>(true)) {
            if (auto mat = LookFor(int(i), m->gameObject().name, 0)) m->SetMaterials({mat});
            m->gameObject().SetLayer(kDefaultLayer);
        }
    }
}

// The first press lifts the basket, whether the food is fried or burned. After that only burned
// food reacts to a press, which throws it out; fried food stays until a container takes it.
void FryerBasket::PressVirtual() {
    if (!isClickable) return;
    if (burned && somethingFried) {
        if (trashAudioObject) trashAudioObject->PlayAudioOnThisObject();
        EmptyFryerBasket();
        return;
    }
    if (!burned && somethingFried) return;
    PlayBasketAnimReverse();
}

void FryerBasket::PlayBasketAnimReverse() {
    somethingFried = true;
    if (deepFryerSound) deepFryerSound->StopAudio();
    StopFryLoopSound();
    // Lifted burned food becomes clickable again 0.8 seconds later, when SomethingFriedDelay runs.
    // Fried food gets no such call, so it stays unclickable.
    if (burned) Invoke("SomethingFriedDelay", 0.8f);
    isClickable = false;
    noOutline = true;
    SetActive(greenLight, false);
    SetActive(redLight, false);
    if (Material* oil = OilMaterial(oilMesh.get())) oil->SetFloat(kWaveHeight, kRestingWave);
    if (oilSteam) oilSteam->Stop(true);
    // Ends the wait for burning, so fried food that has been lifted in time stays fried. Clearing
    // the handle also makes isFrying report false.
    StopTask(tempCor);
    tempCor = {};
    if (basketAnimator) basketAnimator->Play("FryerBasketAnimReverse", -1, 0);
}

void FryerBasket::SomethingFriedDelay() {
    isClickable = true;
    noOutline = false;
    SetInteractableName("Throw Out");
}

int FryerBasket::GetFryerObjectIndex() const {
    for (size_t i = 0; i < fryerBasketObjects.size(); ++i)
        if (fryerBasketObjects[i] && fryerBasketObjects[i]->activeSelf()) return int(i);
    return -1;
}

void FryerBasket::EmptyFryerBasket() {
    for (auto& o : fryerBasketObjects) SetActive(o, false);
    SetInteractableName("");
    SetActive(greenLight, false);
    SetActive(redLight, false);
    SetMeshColliderConvex(false);
    ResetMaterials();
    // The lift has already cleared tempCor, so dropping this flag is what lets the next portion
    // in.
    somethingFried = false;
    burned = false;
    isClickable = false;
    noOutline = true;
}

void FryerBasket::PlayDeepFrySound() {
    if (deepFryerSound) deepFryerSound->PlayAudioOnThisObject();
}

void FryerBasket::StartFryLoopSound() {
    // A fade still running from an earlier lift would go on lowering the volume, so it is stopped
    // before the volume is raised.
    if (stopLoopSoundCor) {
        StopTask(stopLoopSoundCor);
        stopLoopSoundCor = {};
    }
    if (fryLoop) fryLoop->volume = kLoopVolume;
    if (deepFryerSound) deepFryerSound->StopAudio();
}

void FryerBasket::StopFryLoopSound() {
    // Replaces a fade that is already running, so two of them do not write the volume at once.
    if (stopLoopSoundCor) StopTask(stopLoopSoundCor);
    stopLoopSoundCor = StartTask(fadeOutFrySound());
}

Task FryerBasket::fadeOutFrySound() {
    float elapsed = 0;
    while (elapsed <= 0.4f) {
        // Counts down from kLoopVolume, not from the current volume: 0.2 seconds in, it is 0.35 -
        // 0.35 * 0.5 = 0.175.
        if (fryLoop) fryLoop->volume = kLoopVolume - kLoopVolume * Mathf::Min(elapsed / 0.4f, 1.0f);
        co_await NextFrame();
        elapsed += Time::deltaTime();
    }
    if (fryLoop) fryLoop->volume = 0;
    // Forgets the finished fade, so the next start or stop of the loop does not try to stop it.
    stopLoopSoundCor = {};
}

void FryerBasket::SetMeshColliderConvex(bool convex) {
    if (MeshCollider* c = GetComponent<MeshCollider>()) c->convex = convex;
}
