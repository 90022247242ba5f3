#pragma once

class RectTransform;

// Runs the size fitters and layout groups, parents before children.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    static void RebuildAll();
};
