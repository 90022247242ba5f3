#pragma once
#include "engine/scene/Object.h"
#include "game/core/GrabObject.h"
#include "game/kitchen/Bun.h"

#include "engine/core/Task.h"

class AudioSource;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;

// Base of every cookable item: its cook state and the two cooking hooks the grill calls.
class Meat : public GrabObject {
public:
    Bun::MeatType meatType = Bun::MeatType::Raw;

    // Hooks after those of GrabObject, in this order; both do nothing here.
    virtual void AddCookValue(float newValue) {}
    virtual void StopSizzle() {}

    Bun::MeatType GetMeatType() const { return meatType; }
    float GetBurnValue() const { return burnValue; }

private:
    float burnValue = 185;
};

// A burger patty.
class Burger : public Meat {
public:
    float cookValue = 0;
    Ref<ParticleSystem> sizzlingParticle;
    Ref<AudioSource> sizzlingSound;

    void SecondStart() override;
    void PressVirtual() override;
    void AddCookValue(float newValue) override;
    void StopSizzle() override;

private:
    Ref<MeshRenderer> burgerMesh;
    float maxSizzleVolume = 0.7f;
    float randomPitchValue = 0.15f;
};

// A sausage.
class Hotdog : public Meat {
public:
    float cookValue = 0;
    Ref<ParticleSystem> sizzlingParticle;
    Ref<AudioSource> sizzlingSound;

    void SecondStart() override;
    void PressVirtual() override;
    void AddCookValue(float newValue) override;
    void StopSizzle() override;

private:
    Ref<MeshRenderer> hotdogMesh;
    float maxSizzleVolume = 0.7f;
    float randomPitchValue = 0.15f;
};

// What a broken egg becomes; removed unless it is cooked soon after landing.
class FriedEgg : public Meat {
public:
    float cookValue = 0;
    Ref<ParticleSystem> sizzlingParticle;
    Ref<AudioSource> sizzlingSound;

    void SecondStart() override;
    void PressVirtual() override;
    void AddCookValue(float newValue) override;
    void StopSizzle() override;

    // Runs as a named delayed call a while after the egg appears.
    void CheckIfNeededToBeDeleted();

private:
    Ref<MeshRenderer> eggMesh;
    float maxSizzleVolume = 0.7f;
    float randomPitchValue = 0.15f;
};

// A pancake poured from the batter bottle: grows to full size, then cooks; it can be taken once
// done and is removed unless it is done soon after it was poured.
class Pancake : public Meat {
public:
    float cookValue = 0;
    Ref<ParticleSystem> sizzlingParticle;
    Ref<AudioSource> sizzlingSound;

    void SecondStart() override;
    void PressVirtual() override;
    void AddCookValue(float newValue) override;
    void StopSizzle() override;

    // Runs as a named delayed call a while after the pancake appears.
    void CheckIfNeededToBeDeleted();
    bool spawned() const { return isSpawned; }

private:
    Task spawnPancake();

    Ref<SkinnedMeshRenderer> pancakeMesh;
    bool isSpawned = false;
    float maxSizzleVolume = 0.7f;
    float randomPitchValue = 0.15f;
};
