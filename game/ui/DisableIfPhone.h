#pragma once
#include "engine/scene/Behaviour.h"

// Keeps its object out of a phone build (desktop-only prompts and buttons).
class DisableIfPhone : public Behaviour {
public:
    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
    void Start() override { Apply(); }

private:
    void Apply();
};

// Marks an object meant for computers only; a phone leaves it as the scene has it.
class DisableIfPC : public Behaviour {};
