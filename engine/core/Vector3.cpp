/*
 * Vector3 operations that need roots, angles or Mathf, plus the projections. Slerp and
 * RotateTowards split each vector into a length and a unit direction, turn the direction through
 * the two helpers in the unnamed namespace, then scale it back to a blended length. Very short
 * vectors have no usable direction, so those paths fall back to straight-line movement.
 */
#include "engine/core/Vector3.h"

#include "engine/core/Mathf.h"

Vector3 Vector3::normalized() const
{
    float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero;
}

float Vector3::Distance(Vector3 a, Vector3 b)
{
    return (a - b).magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    Vector3 diff = target - current;
    float sqrDist = diff.sqrMagnitude();
    // The squared comparison leaves the root to steps that fall short of the target; a zero
    // distance must return here, before the division.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal)
{
    float sqrMag = onNormal.sqrMagnitude();
    if (sqrMag < 1e-15f) return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) is 6 / 4 = 1.5 times it, or (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal)
{
    // With a near-zero normal Project returns zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal)
{
    return direction - 2.0f * Dot(normal, direction) * normal;
}

float Vector3::Angle(Vector3 from, Vector3 to)
{
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1 for parallel vectors, and acos would then return
    // NaN; the clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
{
    // From forward to right the cross product is (0, 1, 0), so about up the angle is +90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength)
{
    float sqrMag = v.sqrMagnitude();
    if (sqrMag > maxLength * maxLength) return v * (maxLength / std::sqrt(sqrMag));
    return v;
}

namespace {

// Unit vector perpendicular to unit `a` pointing towards unit `b`; any perpendicular when they are opposite.
Vector3 PerpendicularTowards(Vector3 a, Vector3 b, float cosAngle)
{
    // Taking away the part of b along a leaves a vector at right angles to a, as long as the sine
    // of the angle.
    Vector3 p = b - a * cosAngle;
    if (p.sqrMagnitude() > 1e-12f) return p.normalized();
    // a and b are almost in line, so any perpendicular will do. Crossing with up vanishes when a
    // is itself vertical, hence the second try with right.
    p = Vector3::Cross(a, Vector3::up);
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(a, Vector3::right);
    return p.normalized();
}

// Turns unit `a` towards unit `b` by `radians` (may pass b when larger than the angle between them).
Vector3 TurnDirection(Vector3 a, Vector3 b, float radians)
{
    float cosAngle = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 p = PerpendicularTowards(a, b, cosAngle);
    return a * std::cos(radians) + p * std::sin(radians);
}

}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t)
{
    float magA = a.magnitude();
    float magB = b.magnitude();
    if (magA < 1e-6f || magB < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 dirA = a / magA;
    Vector3 dirB = b / magB;
    float angle = std::acos(Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f));
    // Nearly parallel directions give no reliable turning plane, and a straight blend is as good
    // at this angle.
    if (angle < 1e-6f) return LerpUnclamped(a, b, t);
    // From (2, 0, 0) to (0, 0, 4) at t = 0.5 the direction turns 45 degrees and the length becomes
    // 3, giving about (2.12, 0, 2.12).
    return TurnDirection(dirA, dirB, angle * t) * Mathf::LerpUnclamped(magA, magB, t);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    float magA = current.magnitude();
    float magB = target.magnitude();
    if (magA < 1e-6f || magB < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 dirA = current / magA;
    Vector3 dirB = target / magB;
    float angle = std::acos(Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f));
    float magnitude = Mathf::MoveTowards(magA, magB, maxMagnitudeDelta);
    // Snaps to the target direction because TurnDirection would otherwise turn past it; the length
    // may still have some way to go.
    if (angle <= maxRadiansDelta) return dirB * magnitude;
    return TurnDirection(dirA, dirB, maxRadiansDelta) * magnitude;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime)
{
    // Keeps the division below away from zero.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 originalTo = target;
    // Limits how far ahead the spring pulls: maxSpeed 10 with smoothTime 0.5 treats the target as
    // at most 5 away. originalTo keeps the real one for the overshoot test.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = zero;
    }
    return output;
}
