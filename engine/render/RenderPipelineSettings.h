#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ScriptableRendererFeature.h"

// The render pipeline's settings: the render scale, the outline of highlighted objects and the
// renderer features (the custom passes, in order). The game's own settings are
// content/shaders/RenderPipeline.json; they exist with their defaults before that is read.
class RenderPipelineSettings {
public:
    static RenderPipelineSettings& active();

    // The 3D image is drawn at the window size times this (0.05..2) and scaled up unsmoothed.
    float renderScale() const { return renderScale_; }
    void SetRenderScale(float scale);

    Color outlineColor{1.0f, 0.85f, 0.3f, 1.0f};
    int outlineWidth = 1;  // in pixels of the scaled image

    const std::vector<std::unique_ptr<ScriptableRendererFeature>>& rendererFeatures() const { return features_; }
    // Adds a feature and creates its passes.
    ScriptableRendererFeature* AddFeature(std::unique_ptr<ScriptableRendererFeature> feature);
    template <class T> T* AddFeature() { return static_cast<T*>(AddFeature(std::make_unique<T>())); }
    void ClearFeatures() { features_.clear(); }

    // Reads content/shaders/RenderPipeline.json: {"renderScale", "outlineColor", "outlineWidth",
    // "features": [{"type": ...}]}. Features are replaced; false with `error` naming the problem.
    bool Load(std::string* error = nullptr);
    bool LoadText(const std::string& file, const std::string& text, std::string* error = nullptr);

private:
    float renderScale_ = 1.0f;
    std::vector<std::unique_ptr<ScriptableRendererFeature>> features_;
};
