#pragma once
#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class SceneObject;

// A mark that fades: after a while its visible part shrinks away and the mark is removed.
class DecalSelfDestroy : public Behaviour {
public:
    Ref<SceneObject> decalChild;

    void Start() override;
    Task selfDestruct();
};
