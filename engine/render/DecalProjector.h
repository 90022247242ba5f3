#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

// Projects its material onto whatever lies inside a box along the object's forward (+Z): the box
// is `size` big around `pivot` in the object's space. Projectors are drawn instanced, grouped by
// material, in the order of the materials' "_DrawOrder" (higher on top).
class DecalProjector : public Behaviour {
public:
    DecalProjector();
    ~DecalProjector() override;

    std::shared_ptr<Material> material;
    Vector3 size{1, 1, 1};
    Vector3 pivot{0, 0, 0.5f};
    float fadeFactor = 1;
    float drawDistance = 1000;

    // Object space of the unit cube to the world: the projection box.
    Matrix4x4 boxToWorldMatrix() const;

    // The box, its inverse and its world bounds, kept until the object or an ancestor moves or
    // the size changes: thousands of marks lie still.
    struct Placement {
        Matrix4x4 boxToWorld, worldToBox;
        Bounds bounds;
    };
    const Placement& placement() const;
    bool ShouldRender() const;
    static const std::vector<DecalProjector*>& registry();

private:
    size_t index_ = 0;
    mutable Placement placement_;
    mutable uint64_t placementKey_ = 0;
    mutable Vector3 placedSize_, placedPivot_;
};
