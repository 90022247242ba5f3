#pragma once
#include "engine/scene/Behaviour.h"

// Clips everything below it to its rectangle (the viewport of a scroll view), for drawing and
// for pointer input alike.
class RectMask2D : public Behaviour {};
