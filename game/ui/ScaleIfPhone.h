#pragma once
#include "engine/scene/Behaviour.h"

// Scales its object up on a phone, where the same interface is seen on a small screen.
class ScaleIfPhone : public Behaviour {
public:
    float scaleMulty = 1;

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
    void Start() override { Apply(); }

private:
    void Apply();
};
