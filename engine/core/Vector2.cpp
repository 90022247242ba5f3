/*
 * Vector2 operations, mostly those that need roots, angles or Mathf; the plain arithmetic stays
 * inline in the header. Nothing here keeps state between calls: SmoothDamp carries its motion on
 * from the velocity the caller stores and passes back each time.
 */
#include "engine/core/Vector2.h"

#include "engine/core/Mathf.h"

Vector2 Vector2::normalized() const
{
    float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero;
}

float Vector2::Distance(Vector2 a, Vector2 b)
{
    return (a - b).magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
{
    Vector2 diff = target - current;
    float sqrDist = diff.sqrMagnitude();
    // Zero distance returns early because the line below would divide by it. A negative step skips
    // the arrival test and so moves away from the target.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal)
{
    // The normal must have length 1: (1, -1) off (0, 1) has dot -1 and gives (1, 1).
    return direction - 2.0f * Dot(normal, direction) * normal;
}

float Vector2::Angle(Vector2 from, Vector2 to)
{
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to)
{
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength)
{
    float sqrMag = v.sqrMagnitude();
    if (sqrMag > maxLength * maxLength) return v * (maxLength / std::sqrt(sqrMag));
    return v;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime)
{
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without std::exp: smoothTime 0.5 and deltaTime 0.1 give x = 0.4 and a
    // factor of about 0.670.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 originalTo = target;
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector2 output = target + (change + temp) * exp;
    // A positive dot means the step went past the real target, so it lands there and stops instead
    // of swinging back.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = zero;
    }
    return output;
}
