#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

// A trigger volume that sends its reaction the first time the player walks into it.
class TriggerBox : public Behaviour {
public:
    std::string reactionName;

    void OnTriggerEnter(Collider* other) override;
};
