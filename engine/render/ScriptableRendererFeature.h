#pragma once
#include "engine/scene/Component.h"

class ScriptableRenderer;
struct RenderingData;

// A registered type listed in the pipeline settings (content names it); it makes its passes in
// Create and queues them for every camera in AddRenderPasses. It belongs to the pipeline, not to
// a scene object.
class ScriptableRendererFeature : public Component {
public:
    bool isActive = true;

    virtual void Create() = 0;
    virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;
    void SetActive(bool active) { isActive = active; }

protected:
    ScriptableRendererFeature() = default;
};
