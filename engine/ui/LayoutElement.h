#pragma once
#include "engine/scene/Behaviour.h"

// Sizes a layout group gives this child, overriding what the child would ask for; negative
// values mean "not set".
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};
