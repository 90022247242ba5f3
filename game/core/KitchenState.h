#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/GameModes.h"

class Material;
class SceneObject;

// The part of the game-wide state that grab objects and the kitchen read: the running mode and
// its rules, where loose objects go, the templates copied by index and the looks of cooked food.
// The game manager above them is one and points `current` at itself while it exists; without
// one, objects keep their own defaults.
class KitchenState {
public:
    static inline KitchenState* current = nullptr;

    GameModes gameMode = GameModes::All;
    bool canBreakStuff = true;
    bool canBurnStuff = true;
    bool canRotStuff = true;
    // Seconds between one customer leaving and the next arriving when relaxing (the electric box sets it).
    float relaxModeInterval = 1;
    // Parent of grab objects created or detached at run time.
    Ref<SceneObject> currentGrabObjects;
    // Templates copied by fixed index.
    std::vector<Ref<SceneObject>> allObjects;
    // Looks of cooked and burned food.
    std::shared_ptr<Material> cookedHotdogMat;
    std::shared_ptr<Material> burnedHotdogMat;
    std::shared_ptr<Material> cookedBurgerMat;
    std::shared_ptr<Material> burnedBurgerMat;
    std::shared_ptr<Material> cookedEggMat;
    std::shared_ptr<Material> burnedEggMat;
    std::shared_ptr<Material> cookedPancake;
    std::shared_ptr<Material> burnedPancake;

    bool isEndlessOrRelaxMode() const { return gameMode == GameModes::Endless || gameMode == GameModes::Relaxing; }
    bool isRelaxMode() const { return gameMode == GameModes::Relaxing; }

protected:
    ~KitchenState() = default;
};
