#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class AudioObject;
class SceneObject;

// The money a paying customer leaves on the counter: a random handful of coins and notes, at
// least one note, taken with a press.
class Coins : public Interactable {
public:
    std::vector<Ref<SceneObject>> coinObjects;
    std::vector<Ref<SceneObject>> paperBill;
    Ref<AudioObject> moneyTakeSoundObject;

    void SecondStart() override;
    void PressVirtual() override;
    void OnEnable() override;
    void OnDisable() override;

    void RandomizeCoins();
    void RandomziePaperBills();
};
