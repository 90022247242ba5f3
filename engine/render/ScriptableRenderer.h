#pragma once
#include <vector>

#include "engine/render/RenderTargetIdentifier.h"

class ScriptableRenderPass;

// The camera's frame as features see it: its colour target and the queue of custom passes.
class ScriptableRenderer {
public:
    RenderTargetIdentifier cameraColorTarget() const { return RenderTargetIdentifier::CameraTarget(); }
    void EnqueuePass(ScriptableRenderPass* pass) {
        if (pass) passes_.push_back(pass);
    }
    const std::vector<ScriptableRenderPass*>& queuedPasses() const { return passes_; }
    void ClearQueue() { passes_.clear(); }

private:
    std::vector<ScriptableRenderPass*> passes_;
};
