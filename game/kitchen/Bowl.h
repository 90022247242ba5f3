#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"

class SceneObject;

// The salad bowl; it shows the salad ingredients it holds with models of its own.
class Bowl : public GrabObject {
public:
    // Lettuce, topping 25 and topping 23, in this order.
    std::vector<Ref<SceneObject>> saladAdditions;

    void ActivateAfterAnim() override;
    void ActivateSaladAdditions();
};
