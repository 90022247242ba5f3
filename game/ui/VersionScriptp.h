#pragma once
#include "engine/scene/Behaviour.h"

// Labels its UI text with the game's version, "v" first.
class VersionScriptp : public Behaviour {
public:
    void Start() override;
};
