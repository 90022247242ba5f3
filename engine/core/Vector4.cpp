/*
 * The Vector4 operations that use a threshold, a clamp or another out-of-line step, following the
 * same rules as Vector3 but with w counted like the other components.
 */
#include "engine/core/Vector4.h"

#include "engine/core/Mathf.h"

Vector4 Vector4::normalized() const
{
    float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero;
}

float Vector4::Distance(Vector4 a, Vector4 b)
{
    return (a - b).magnitude();
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta)
{
    Vector4 diff = target - current;
    float sqrDist = diff.sqrMagnitude();
    // Arrival returns target itself, so repeated calls end on it exactly with no rounding left
    // over.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 v, Vector4 onNormal)
{
    float sqrMag = onNormal.sqrMagnitude();
    // Too short to give a direction, and dividing by its square would blow up.
    if (sqrMag < 1e-15f) return zero;
    return onNormal * (Dot(v, onNormal) / sqrMag);
}
