#pragma once
#include "engine/render/RenderPassEvent.h"

class ScriptableRenderContext;
struct RenderingData;

// A custom step of a camera's frame, queued by a renderer feature.
class ScriptableRenderPass {
public:
    virtual ~ScriptableRenderPass() = default;
    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
    virtual void Execute(ScriptableRenderContext& context, RenderingData& renderingData) = 0;
};
