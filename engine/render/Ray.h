#pragma once
#include "engine/core/Math.h"

// A half line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
