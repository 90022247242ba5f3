#pragma once
#include <cstdint>

class RectTransform;

// Runs the size fitters and layout groups, parents before children.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Lays out every live layout item, unless nothing they read has changed since a pass that
    // moved nothing (another would move nothing either).
    static void RebuildAll();
    // How many passes RebuildAll has run; the ones it found unneeded are not counted.
    static uint64_t passes() { return passes_; }

private:
    static inline uint64_t passes_ = 0;
};
