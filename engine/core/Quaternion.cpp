/*
 * Builds quaternions from angles, axes and directions, reads angles back, and blends or compares
 * rotations. Input with no usable direction or length falls back to the identity, or to zero
 * angles. Because q and -q are the same rotation, comparisons take the absolute dot product and
 * blends negate one side when it is negative. That dot product is a cosine only for unit
 * quaternions, so comparing and blending expect normalized input.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace {

// For unit quaternions the dot product is the cosine of half the angle between them, so rotations
// less than about 0.16 degrees apart count as equal.
constexpr float kDotEpsilon = 0.000001f;

float WrapDegrees(double degrees)
{
    float d = static_cast<float>(std::fmod(degrees, 360.0));
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (d < 0.0f) d += 360.0f;
    // A tiny negative such as -1e-9 rounds to exactly 360 in the addition above.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

// Rotation whose matrix has these orthonormal columns.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f)
{
    // The trace equals 4w² - 1. The branches pick a divisor well away from zero: a half turn about
    // up has trace -1, takes the u.y branch with s = 4 and gives (0, 1, 0, 0).
    float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z)
{
    return AngleAxis(y, Vector3::up) * AngleAxis(x, Vector3::right) * AngleAxis(z, Vector3::forward);
}

Vector3 Quaternion::eulerAngles() const
{
    // The rotation matrix of Ry * Rx * Rz has m12 = -sin(x), m02/m22 giving y and m10/m11 giving z.
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n < 1e-12) return Vector3::zero;
    // Dividing by n gives a true rotation matrix even when the quaternion is not unit length.
    double s = 2.0 / n;
    double m00 = 1.0 - s * (qy * qy + qz * qz);
    double m01 = s * (qx * qy - qw * qz);
    double m02 = s * (qx * qz + qw * qy);
    double m10 = s * (qx * qy + qw * qz);
    double m11 = 1.0 - s * (qx * qx + qz * qz);
    double m12 = s * (qy * qz - qw * qx);
    double m22 = 1.0 - s * (qx * qx + qy * qy);
    // This root is never negative, so pitch lies within -90 to 90 before wrapping: Euler(100, 0,
    // 0) reads back as about (80, 180, 180).
    double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ex = std::atan2(-m12, cosX);
    double ey, ez;
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so put it all in yaw.
        ez = 0.0;
        // At pitch 90, m01 and m00 are the sine and cosine of y - z, so yaw 30 with roll 10 reads
        // back as yaw 20; at -90 they hold y + z, with the sine negated.
        ey = std::atan2(m12 < 0.0 ? m01 : -m01, m00);
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(ex * toDeg), WrapDegrees(ey * toDeg), WrapDegrees(ez * toDeg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    float mag = axis.magnitude();
    if (mag < 1e-6f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length lets the axis have any length above the cutoff.
    float s = std::sin(half) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const
{
    Quaternion q = normalized();
    // Rounding can push w just past 1, where acos gives NaN.
    float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    float s = std::sqrt(1.0f - cw * cw);
    if (s < 1e-6f) {
        axis = Vector3::right;
        return;
    }
    axis = Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // With up parallel to f there is no right vector to build a basis from.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
    r.Normalize();
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, so any perpendicular axis
    // serves; the second cross product covers a lying along up.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::up, a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::right, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalizing this sum halves the angle: forward to right gives (0, 1, 0, 1), a 90 degree turn
    // about up.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(Quaternion q)
{
    float n = Dot(q, q);
    if (n < 1e-12f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return d > 1.0f - kDotEpsilon ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    float cosHalf = Dot(a, b);
    if (cosHalf < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosHalf = -cosHalf;
    }
    float wa, wb;
    // Near-equal rotations make sinHalf almost zero, so linear weights replace the division.
    if (cosHalf > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float half = std::acos(Mathf::Min(cosHalf, 1.0f));
        float sinHalf = std::sin(half);
        wa = std::sin((1.0f - t) * half) / sinHalf;
        wb = std::sin(t * half) / sinHalf;
    }
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t)
{
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    float angle = Angle(from, to);
    // Angle returns exactly 0 within its tolerance, which would otherwise be the divisor below.
    // With 90 degrees to go and a step of 30, t is 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q)
{
    float mag = std::sqrt(Dot(q, q));
    if (mag < 1e-6f) return identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

bool operator==(Quaternion a, Quaternion b)
{
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - kDotEpsilon;
}
