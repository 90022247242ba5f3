#pragma once
#include "game/core/GrabObject.h"

// The base of eggs and sausages or of pancakes; when it breaks, what lies on it falls off.
class Plate : public GrabObject {
public:
    void BreakVirtual() override;
};
