#pragma once
#include "game/core/GrabObject.h"

// A raw egg; breaking it leaves a fried egg where it broke.
class Egg : public GrabObject {
public:
    void BreakVirtual() override;
    bool breaksWhileBreakingIsOff() const override { return true; }

private:
    bool broke = false;
};
