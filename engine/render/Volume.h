#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/VolumeProfile.h"
#include "engine/scene/Behaviour.h"

// Applies a profile to cameras: everywhere when global, otherwise inside a box of `size` around
// its object, fading in over `blendDistance` outside it. Higher priority blends later (wins).
class Volume : public Behaviour {
public:
    Volume();
    ~Volume() override;

    std::shared_ptr<VolumeProfile> sharedProfile;
    bool isGlobal = true;
    float weight = 1;
    float priority = 0;
    float blendDistance = 0;
    Vector3 size = Vector3::one;

    // How much this volume counts for a camera at `position`: 0..weight.
    float InfluenceAt(Vector3 position) const;
    bool ShouldApply() const;
    static const std::vector<Volume*>& registry();

private:
    size_t index_ = 0;
};
