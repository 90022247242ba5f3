#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registered.h"

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to what its content asks for (a layout group's children, a text).
class ContentSizeFitter : public Behaviour, public Registered<ContentSizeFitter> {
public:
    bool holdsInterface() const override { return true; }
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayout();
};
