#pragma once
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class SceneObject;
class SkinnedMeshRenderer;

// A burger or hotdog bun: the base that receives a meat, toppings and sauces.
class Bun : public GrabObject {
public:
    // Cook state of a cookable item, and of the meat a bun received.
    enum class MeatType { None = 0, Raw = 1, Done = 2, Burned = 3 };

    MeatType meatType = MeatType::None;
    // Burger bun: shape 1 lifts the top half. Hotdog bun: shape 0 closes it around the sausage.
    Ref<SkinnedMeshRenderer> bunSkinMesh;
    float ketchupValue = 0;
    float mustardValue = 0;
    bool hasKetchup = false;
    bool hasMustard = false;
    Ref<SceneObject> ketchupObj;
    Ref<SceneObject> mustardObj;
    // Shown on a hotdog bun in place of the lettuce item once that has slid into place.
    Ref<SceneObject> lettuceObj;

    // One frame of a bottle aimed at the bun.
    void AddKetchupValue();
    void AddMustardValue();

private:
    float valueToAdd = 0.2f;
    float maxSauceSize = 8;
};
