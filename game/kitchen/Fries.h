#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class SceneObject;

// An empty fries container: aimed at a lifted basket of done food and used, it scoops the
// portion up and becomes what it holds.
class Fries : public GrabObject {
public:
    // The food shown in the container: 0 fries, 1 onion rings, 2 nuggets.
    std::vector<Ref<SceneObject>> friesObjects;

    void StartUseVirtual() override;
    bool hasUseAction() const override { return true; }
    bool filled() const { return alreadyHasSomething; }

private:
    bool alreadyHasSomething = false;
};
