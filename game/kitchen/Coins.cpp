/*
 * Shows a new random mix of coins and notes each time the object is enabled and hides them all
 * when it is disabled. A press plays the sound and deactivates the object, so the next payment can
 * reuse it.
 */
#include "game/kitchen/Coins.h"

#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioObject.h"

NG_TYPE(Coins, Interactable) {
    t.Field("coinObjects", &Coins::coinObjects);
    t.Field("paperBill", &Coins::paperBill);
    t.Field("moneyTakeSoundObject", &Coins::moneyTakeSoundObject);
    t.Method("RandomizeCoins", &Coins::RandomizeCoins);
    t.Method("RandomziePaperBills", &Coins::RandomziePaperBills);
}

namespace {
// Draws for each object separately with even odds, so the result can be anything from none to all
// of them.
void ShowHalf(const std::vector<Ref<SceneObject>>& objects) {
    for (const auto& o : objects)
        if (SceneObject* s = o.get()) s->SetActive(Random::Range(0, 2) == 0);
}

void HideAll(const std::vector<Ref<SceneObject>>& objects) {
    for (const auto& o : objects)
        if (SceneObject* s = o.get()) s->SetActive(false);
}
}  // namespace

void Coins::SecondStart() {
    Interactable::SecondStart();
    GetChildMeshes();
}

void Coins::PressVirtual() {
    Interactable::PressVirtual();
    if (AudioObject* sound = moneyTakeSoundObject.get()) sound->PlayAudioOnThisObject();
    gameObject().SetActive(false);
}

void Coins::OnEnable() {
    RandomizeCoins();
    RandomziePaperBills();
}

void Coins::OnDisable() {
    HideAll(coinObjects);
    HideAll(paperBill);
}

void Coins::RandomizeCoins() { ShowHalf(coinObjects); }

void Coins::RandomziePaperBills() {
    ShowHalf(paperBill);
    if (paperBill.empty()) return;
    // Turns on one note whatever the draw above gave. The upper bound is exclusive, so three notes
    // give an index from 0 to 2.
    if (SceneObject* note = paperBill[size_t(Random::Range(0, int(paperBill.size())))].get()) note->SetActive(true);
}
