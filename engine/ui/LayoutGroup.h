#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registered.h"
#include "engine/text/TextLayout.h"

class RectTransform;
class SceneObject;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Places its active children one after another along an axis (0: horizontal, 1: vertical)
// with padding and spacing, optionally sizing them (childControl) and stretching them to fill
// (childForceExpand). Runs every frame before input and drawing, and on demand through
// LayoutRebuilder::ForceRebuildLayoutImmediate.
class LayoutGroup : public Behaviour, public Registered<LayoutGroup> {
public:
    bool holdsInterface() const override { return true; }
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;

    virtual int axis() const = 0;
    // Sizes the group asks for along an axis, from its children.
    float PreferredSize(int ax) const;
    float MinSize(int ax) const;
    void SetLayout();

protected:
    std::vector<RectTransform*> Children() const;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    int axis() const override { return 0; }
};
class VerticalLayoutGroup : public LayoutGroup {
public:
    int axis() const override { return 1; }
};

// What a child asks of a layout group along an axis: LayoutElement values first, then a layout
// group's own sizes, then a text's preferred size, then its current size.
class LayoutUtility {
public:
    static float GetMinSize(SceneObject& obj, int axis);
    static float GetPreferredSize(SceneObject& obj, int axis);
    static float GetFlexibleSize(SceneObject& obj, int axis);
};
