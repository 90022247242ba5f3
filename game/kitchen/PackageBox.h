#pragma once
#include "engine/scene/Registered.h"
#include "engine/core/Task.h"
#include "engine/scene/Object.h"
#include "game/core/Interactable.h"

class Transform;

// A box that never runs out: each press puts a fresh copy of one kitchen template into the
// player's hands, or leaves it at the spawn point when the hands are full.
class PackageBox : public Interactable, public Registered<PackageBox> {
public:
    // Index of the template in the game manager's allObjects.
    int packageID = 0;
    Ref<Transform> spawnPos;
    // The new item takes the spawn point's rotation instead of none.
    bool followRot = false;

    void PressVirtual() override;

private:
    Task waitForFrameCor();
};
