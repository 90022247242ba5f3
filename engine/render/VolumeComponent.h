#pragma once
#include <vector>

#include "engine/render/VolumeParameter.h"
#include "engine/scene/Component.h"

// A settings record of the volume framework: a registered type (so content can name it) whose
// parameters blend from the volumes into the stack. It lives in a profile or in the stack, never
// on a scene object. Subclasses list their parameters in their constructor:
//   Fog() { Parameters(fogDensity, fogDistance); }
class VolumeComponent : public Component {
public:
    bool active = true;

    const std::vector<VolumeParameterBase*>& parameters() const { return params_; }
    void SetAllOverridesTo(bool state);

protected:
    VolumeComponent() = default;
    template <class... P> void Parameters(P&... p) { (params_.push_back(&p), ...); }

private:
    std::vector<VolumeParameterBase*> params_;
};
