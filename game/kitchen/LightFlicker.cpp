/*
 * Makes a tube light stutter at irregular but repeatable moments. Update counts waitLeft_ down
 * and, when it runs out, switches between out and lit through SetOut, which keeps the light's
 * intensity and the glow object in step. flickersLeft_ holds the dips still to come in the current
 * stutter. Draw supplies the waits from a state seeded with the object's name.
 */
#include "game/kitchen/LightFlicker.h"

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"

NG_TYPE(LightFlicker, Behaviour) {
    t.Field("tubeLight", &LightFlicker::tubeLight);
    t.Field("glow", &LightFlicker::glow);
    t.Field("stutters", &LightFlicker::stutters);
    t.Field("minQuiet", &LightFlicker::minQuiet);
    t.Field("maxQuiet", &LightFlicker::maxQuiet);
    t.Field("dimTo", &LightFlicker::dimTo);
}

void LightFlicker::Awake() {
    if (!tubeLight) tubeLight = GetComponent<Light>();
    if (Light* l = tubeLight.get()) baseIntensity_ = l->intensity;
    // FNV-1a of the name: the tube's own, repeatable sequence.
    uint32_t h = 2166136261u;
    for (unsigned char c : gameObject().name) h = (h ^ c) * 16777619u;
    // The shifts in Draw turn zero into zero for ever, so a zero hash is replaced by 1.
    state_ = h ? h : 1;
    awake_ = true;
    waitLeft_ = Draw(minQuiet, maxQuiet);
}

void LightFlicker::OnEnable() {
    // Before Awake has run, baseIntensity_ has not been read from the light yet and must not be
    // written to it.
    if (awake_) SetOut(false);
}

void LightFlicker::OnDisable() { SetOut(false); }

float LightFlicker::Draw(float lo, float hi) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return lo + (hi - lo) * float(state_ % 10000u) / 9999.0f;
}

void LightFlicker::ShowGlow(bool b) {
    if (SceneObject* g = glow.get(); g && g->activeSelf() != b) g->SetActive(b);
}

void LightFlicker::SetOut(bool out) {
    out_ = out;
    if (Light* l = tubeLight.get()) l->intensity = out ? baseIntensity_ * dimTo : baseIntensity_;
    ShowGlow(!out);
}

void LightFlicker::Update() {
    const Light* l = tubeLight.get();
    if (!l || !l->enabled()) {
        if (out_) SetOut(false);
        ShowGlow(false);
        return;
    }
    if (!stutters) {
        ShowGlow(true);
        return;
    }
    waitLeft_ -= Time::deltaTime();
    if (waitLeft_ > 0) return;
    // The cast drops the fraction, so a stutter has 2 to 5 dips.
    if (flickersLeft_ == 0 && !out_) flickersLeft_ = int(Draw(2, 5.99f));
    if (out_) {
        SetOut(false);
        // Between the flickers of one stutter the tube catches for a moment; then it rests.
        waitLeft_ = flickersLeft_ > 0 ? Draw(0.04f, 0.16f) : Draw(minQuiet, maxQuiet);
    } else {
        SetOut(true);
        // Counted when the tube goes out, so a stutter of 2 runs out, lit, out and then the long
        // rest.
        --flickersLeft_;
        waitLeft_ = Draw(0.03f, 0.12f);
    }
}
