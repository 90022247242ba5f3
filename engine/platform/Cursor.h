#pragma once
#include <cstddef>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

enum class CursorLockMode { None, Locked, Confined };

// The mouse pointer. A locked cursor is hidden and reports only motion (relative mouse mode).
// Without a window the state is kept and applied when one appears.
class Cursor {
public:
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
    // An RGBA image with its hot spot in pixels from the top left; null restores the arrow.
    static void SetCursor(const Image* image, const Vector2& hotspot);
    static bool hasCustomImage();
    // Pushes the stored state to the window (the input system calls it after window creation).
    static void Apply();
    // Frees the window-side cursor before the window goes (the image is kept).
    static void ReleaseWindowCursor();

private:
    static void MakeCustom();
};
