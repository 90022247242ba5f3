#pragma once
#include <functional>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/scene/World.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIInput.h"

class Graphic;
class Canvas;
class SceneObject;

// Runs the interface in the frame: at the start it lays out the canvases and hands this frame's
// input to the current EventSystem; when the frame is drawn it submits every canvas and every
// world text to Draw2D. Register it before the renderer so that the 2D list is full when the
// renderer draws it.
class UISystem : public EngineSystem {
public:
    static UISystem& Get();
    // Adds it to the world's frame (once).
    static void Register();

    // Fills the input of each frame; without a feeder the input set by SetInput is used once.
    void SetInputFeeder(std::function<void(UIInput&)> feeder) { feeder_ = std::move(feeder); }
    void SetInput(const UIInput& in) { pending_ = in; }

    void BeginFrame() override;
    void Render() override;

    // One drawable element in drawing order.
    struct Element {
        Graphic* graphic;
        UIRect rect;
        Affine2 toScreen;  // own space -> screen pixels y up (world canvases: -> canvas space)
        float alpha;
        bool clip;
        UIRect clipRect;
        bool blocksRaycasts;
        bool world;
        Matrix4x4 worldMatrix;
        float pixelsPerUnit;
    };
    std::vector<Element> CollectElements();
    // Draws every canvas and world text into `out`.
    void Draw(std::vector<DrawCmd2D>& out);
    // Objects that take the pointer at a screen point (pixels, y up), topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPos);
    SceneObject* Raycast(Vector2 screenPos);

private:
    std::function<void(UIInput&)> feeder_;
    UIInput pending_;
};
