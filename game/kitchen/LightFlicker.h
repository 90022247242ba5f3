#pragma once
#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class Light;
class SceneObject;

// A fluorescent tube: its glowing tube shows exactly while its light is on, so a black-out that
// switches the light off darkens the tube too. With `stutters` it drops out now and then: after a
// quiet spell of minQuiet to maxQuiet seconds of game time the light goes out for a few short
// flickers. Each tube follows its own sequence, drawn from its object's name, so a run replays
// the same way and the game's random numbers are left alone.
class LightFlicker : public Behaviour {
public:
    // The light on the same object when not set.
    Ref<Light> tubeLight;
    // The lit tube, shown only while the light is on.
    Ref<SceneObject> glow;
    bool stutters = true;
    float minQuiet = 3;
    float maxQuiet = 11;
    // Share of the light left while a flicker has it out.
    float dimTo = 0.12f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool isOut() const { return out_; }

private:
    float Draw(float lo, float hi);
    void SetOut(bool out);
    void ShowGlow(bool b);
    float baseIntensity_ = 1;
    float waitLeft_ = 0;
    int flickersLeft_ = 0;
    bool out_ = false;
    bool awake_ = false;
    uint32_t state_ = 1;
};
