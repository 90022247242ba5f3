/*
 * Cooks four kinds of item through one shared routine. AddCookValue on an item bundles its fields
 * into a CookStep and calls Cook, which adds the heat, runs sound and particles, and moves
 * meatType from Raw to Done to Burned. The looks are passed in as callbacks, since materials and
 * slots differ per item. Eggs and pancakes also schedule a check that removes them if they are
 * still undercooked after 15 seconds.
 */
#include "game/kitchen/Meat.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/KitchenState.h"
#include "game/core/PlayerController.h"

NG_TYPE(Meat, GrabObject) {
    t.Field("meatType", &Meat::meatType);
    t.Method("AddCookValue", &Meat::AddCookValue);
    t.Method("StopSizzle", &Meat::StopSizzle);
}

NG_TYPE(Burger, Meat) {
    t.Field("cookValue", &Burger::cookValue);
    t.Field("sizzlingParticle", &Burger::sizzlingParticle);
    t.Field("sizzlingSound", &Burger::sizzlingSound);
}

NG_TYPE(Hotdog, Meat) {
    t.Field("cookValue", &Hotdog::cookValue);
    t.Field("sizzlingParticle", &Hotdog::sizzlingParticle);
    t.Field("sizzlingSound", &Hotdog::sizzlingSound);
}

NG_TYPE(FriedEgg, Meat) {
    t.Field("cookValue", &FriedEgg::cookValue);
    t.Field("sizzlingParticle", &FriedEgg::sizzlingParticle);
    t.Field("sizzlingSound", &FriedEgg::sizzlingSound);
    // The delayed call in SecondStart finds this method by its text, so both strings must change
    // together.
    t.Method("CheckIfNeededToBeDeleted", &FriedEgg::CheckIfNeededToBeDeleted);
}

NG_TYPE(Pancake, Meat) {
    t.Field("cookValue", &Pancake::cookValue);
    t.Field("sizzlingParticle", &Pancake::sizzlingParticle);
    t.Field("sizzlingSound", &Pancake::sizzlingSound);
    t.Method("CheckIfNeededToBeDeleted", &Pancake::CheckIfNeededToBeDeleted);
}

namespace {

// What the four cookable items share of a grill contact; the items differ only in names, looks
// and, for the egg, in when it becomes takeable and starts to rot.
struct CookStep {
    Meat& item;
    // References, because Cook writes the new heat and the lowered volume back into the item.
    float& cookValue;
    float& maxSizzleVolume;
    AudioSource* sound;
    ParticleSystem* particle;
    const char* doneName;
    const char* burnedName;
    // Takeable only once done (an egg, a pancake).
    bool takeableWhenDone;
};

template <class DoneLook, class BurnedLook>
void Cook(const CookStep& s, float newValue, DoneLook applyDone, BurnedLook applyBurned) {
    // Heat adds up over calls and does not fall again here, so an item taken off the grill resumes
    // where it stopped.
    s.cookValue += newValue;
    if (s.sound) {
        if (!s.sound->isPlaying()) s.sound->Play();
        // Set on each call because Silence leaves the volume at 0.
        s.sound->volume = s.maxSizzleVolume;
    }
    if (s.cookValue < s.item.GetBurnValue() && s.particle) s.particle->Play(true);

    // One call makes one step at most. A raw item at 95 that gets 10 reaches 105 and becomes Done;
    // even a jump past the burn value of 185 stops at Done, and burning waits for the next call.
    if (s.cookValue >= 100 && s.item.meatType == Bun::MeatType::Raw) {
        s.item.meatType = Bun::MeatType::Done;
        if (s.takeableWhenDone) {
            s.item.canInteract = true;
            s.item.StartStinky();
            s.item.SetInteractableName(s.doneName);
        } else {
            s.item.SetInteractableName(s.doneName);
            s.item.StartStinky();
        }
        // The player may be looking at the item while its name changes.
        if (PlayerController::instance) PlayerController::instance->UpdateHoverName();
        applyDone();
        return;
    }
    KitchenState* gm = KitchenState::current;
    // Without a game manager food burns, as it does by default.
    const bool canBurn = !gm || gm->canBurnStuff;
    // Requiring Done makes this run once. While burning is disallowed the heat keeps growing, so
    // an item past the limit burns on the first call after it is allowed again.
    if (s.cookValue >= s.item.GetBurnValue() && s.item.meatType == Bun::MeatType::Done && canBurn) {
        s.item.meatType = Bun::MeatType::Burned;
        s.item.SetInteractableName(s.burnedName);
        if (PlayerController::instance) PlayerController::instance->UpdateHoverName();
        applyBurned();
        // Takes effect on the next call, as this call has already set the volume.
        s.maxSizzleVolume = 0.25f;
    }
}

void Silence(AudioSource* sound) {
    if (!sound) return;
    sound->volume = 0;
    sound->Stop();
}

// Only the item's main mesh is outlined; the sizzle pitch varies a little between items.
MeshRenderer* SetUpLook(Meat& item, AudioSource* sound, float randomPitchValue) {
    MeshRenderer* mesh = item.gameObject().GetComponentInChildren<MeshRenderer>(true);
    item.allObjectMeshes.clear();
    if (mesh) item.allObjectMeshes.push_back(Ref<Renderer>(mesh));
    // An offset on the pitch the source already has: 1 with a range of 0.15 ends between 0.85 and
    // 1.15.
    if (sound) sound->pitch += Random::Range(-randomPitchValue, randomPitchValue);
    return mesh;
}

void SetMaterial(Renderer* mesh, int slot, const std::shared_ptr<Material>& mat) {
    if (!mesh || !mat) return;
    // A mesh with one material grows to two entries when slot 1 is set, instead of being written
    // out of range.
    if (mesh->sharedMaterials.size() <= size_t(slot)) mesh->sharedMaterials.resize(size_t(slot) + 1);
    mesh->sharedMaterials[size_t(slot)] = mat;
}

}  // namespace

void Burger::SecondStart() {
    GrabObject::SecondStart();
    burgerMesh = SetUpLook(*this, sizzlingSound.get(), randomPitchValue);
}

void Burger::PressVirtual() {
    GrabObject::PressVirtual();
    // Cook starts the sound but does not stop it, so handling the item has to.
    StopSizzle();
}

void Burger::AddCookValue(float newValue) {
    Meat::AddCookValue(newValue);
    KitchenState* gm = KitchenState::current;
    Cook({*this, cookValue, maxSizzleVolume, sizzlingSound.get(), sizzlingParticle.get(), "Cooked Burger",
          "Burned Burger", false},
         newValue, [&] { if (gm) SetMaterial(burgerMesh.get(), 0, gm->cookedBurgerMat); },
         [&] { if (gm) SetMaterial(burgerMesh.get(), 0, gm->burnedBurgerMat); });
}

void Burger::StopSizzle() {
    Meat::StopSizzle();
    Silence(sizzlingSound.get());
}

void Hotdog::SecondStart() {
    GrabObject::SecondStart();
    hotdogMesh = SetUpLook(*this, sizzlingSound.get(), randomPitchValue);
}

void Hotdog::PressVirtual() {
    GrabObject::PressVirtual();
    StopSizzle();
}

void Hotdog::AddCookValue(float newValue) {
    KitchenState* gm = KitchenState::current;
    Cook({*this, cookValue, maxSizzleVolume, sizzlingSound.get(), sizzlingParticle.get(), "Cooked Sausage",
          "Burned Sausage", false},
         newValue, [&] { if (gm) SetMaterial(hotdogMesh.get(), 0, gm->cookedHotdogMat); },
         [&] { if (gm) SetMaterial(hotdogMesh.get(), 0, gm->burnedHotdogMat); });
}

void Hotdog::StopSizzle() { Silence(sizzlingSound.get()); }

void FriedEgg::SecondStart() {
    GrabObject::SecondStart();
    eggMesh = SetUpLook(*this, sizzlingSound.get(), randomPitchValue);
    // A single check, not a repeated one: an egg that has reached 100 by then stays for good as
    // far as this timer goes.
    Invoke("CheckIfNeededToBeDeleted", 15);
}

void FriedEgg::PressVirtual() {
    GrabObject::PressVirtual();
    StopSizzle();
}

void FriedEgg::AddCookValue(float newValue) {
    KitchenState* gm = KitchenState::current;
    // The yolk side is the second slot; a burned egg is burned all over.
    Cook({*this, cookValue, maxSizzleVolume, sizzlingSound.get(), sizzlingParticle.get(), "Fried Egg", "Burned Egg",
          true},
         newValue, [&] { if (gm) SetMaterial(eggMesh.get(), 1, gm->cookedEggMat); },
         [&] {
             if (!gm) return;
             SetMaterial(eggMesh.get(), 0, gm->burnedEggMat);
             SetMaterial(eggMesh.get(), 1, gm->burnedEggMat);
         });
}

void FriedEgg::StopSizzle() { Silence(sizzlingSound.get()); }

void FriedEgg::CheckIfNeededToBeDeleted() {
    if (cookValue < 100) Destroy(&gameObject());
}

void Pancake::SecondStart() {
    GrabObject::SecondStart();
    // The pancake is a skinned mesh, which SetUpLook does not search for, so its pitch is varied
    // separately below.
    pancakeMesh = gameObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
    // No two pancakes have the same outline.
    if (SkinnedMeshRenderer* mesh = pancakeMesh.get())
        for (int i = 0; i < 4; ++i) mesh->SetBlendShapeWeight(i, Random::Range(0.0f, 100.0f));
    if (sizzlingSound) sizzlingSound->pitch += Random::Range(-randomPitchValue, randomPitchValue);
    StartTask(spawnPancake());
    Invoke("CheckIfNeededToBeDeleted", 15);
}

Task Pancake::spawnPancake() {
    const Vector3 from = transform().localScale();
    float elapsed = 0;
    while (elapsed <= 0.4f) {
        // Grows from the template's scale to full size: after 0.1 seconds it is a quarter of the
        // way.
        transform().SetLocalScale(Vector3::Lerp(from, Vector3::one, elapsed / 0.4f));
        co_await NextFrame();
        elapsed += Time::deltaTime();
    }
    // The last pass of the loop can stop short of 0.4 seconds, so the exact size is set here.
    transform().SetLocalScale(Vector3::one);
    isSpawned = true;
}

void Pancake::PressVirtual() {
    GrabObject::PressVirtual();
    StopSizzle();
}

void Pancake::AddCookValue(float newValue) {
    // Heat received while it is still growing is dropped, although the 15-second timer is already
    // running.
    if (!isSpawned) return;
    KitchenState* gm = KitchenState::current;
    Cook({*this, cookValue, maxSizzleVolume, sizzlingSound.get(), sizzlingParticle.get(), "Pancake", "Burned Pancake",
          true},
         newValue, [&] { if (gm) SetMaterial(pancakeMesh.get(), 0, gm->cookedPancake); },
         [&] { if (gm) SetMaterial(pancakeMesh.get(), 0, gm->burnedPancake); });
}

void Pancake::StopSizzle() { Silence(sizzlingSound.get()); }

void Pancake::CheckIfNeededToBeDeleted() {
    if (cookValue < 100) Destroy(&gameObject());
}
