#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/scene/Behaviour.h"

class Material;

// Something the cameras draw: a mesh, a skinned mesh, particles. The scene object's layer decides
// which cameras see it and whether it is outlined (layer 8).
class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    // One material per sub-mesh; shared with whoever else holds them (content field "materials").
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on first use, so changing it leaves
    // other holders of the shared material alone.
    std::shared_ptr<Material> material();
    // Puts `m` itself in the first slot (it becomes this renderer's own material).
    void SetMaterial(std::shared_ptr<Material> m);
    // Own copies of every slot, made on first use.
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> ms);

    int sortingOrder = 0;

    // World-space box around what it draws.
    virtual Bounds bounds() const = 0;
    // True when a camera drew it in the last rendered frame.
    bool isVisible() const { return visibleFrame_ != 0 && visibleFrame_ == lastRenderedFrame_; }
    // Called by the renderer: drawn in render frame `frame`; `frame` is done.
    void MarkVisible(uint64_t frame) { visibleFrame_ = frame; }
    static void SetRenderedFrame(uint64_t frame) { lastRenderedFrame_ = frame; }

    // Saves the frame last shown as a PNG (see RenderSystem::SaveScreenshot); false without a renderer.
    static bool SaveScreenshot(const std::string& path);

    // Live, active and enabled: what the cameras consider this frame.
    bool ShouldRender() const;
    static const std::vector<Renderer*>& All();

private:
    std::vector<bool> owned_;
    size_t index_ = 0;
    uint64_t visibleFrame_ = 0;
    static inline uint64_t lastRenderedFrame_ = 0;
};
