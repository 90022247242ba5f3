#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registered.h"

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of an interface tree. A screen canvas covers the window and is drawn over the scene,
// in sortingOrder; its units are pixels divided by scaleFactor, which either is fixed or follows
// the window against a reference resolution (matching width, height or in between). A world
// canvas is a rectangle (its RectTransform's sizeDelta) placed by its Transform.
class Canvas : public Behaviour, public Registered<Canvas> {
public:
    bool holdsInterface() const override { return true; }
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float constantScaleFactor = 1;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;  // 0: match the width, 1: the height

    float scaleFactor() const;
    bool isRootCanvas() const;
    // The window size in pixels the screen canvases cover.
    static Vector2 screenSize();
    static void SetScreenSize(int width, int height);
};
