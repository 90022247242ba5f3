#pragma once

#include "engine/core/Vector3.h"

// Rotation; a * b applies b first. Euler angles are degrees applied Z, then X, then Y:
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Each angle in [0, 360).
    Vector3 eulerAngles() const;
    void SetEuler(Vector3 euler) { *this = Euler(euler); }

    static Quaternion AngleAxis(float degrees, Vector3 axis);
    void ToAngleAxis(float& degrees, Vector3& axis) const;
    // Forward of the result points along `forward`, its up as close to `up` as possible; zero forward gives identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static Quaternion Inverse(Quaternion q);
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);

    // Spherical and normalized-linear blends, both along the shorter arc.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
};

constexpr Quaternion operator*(Quaternion a, Quaternion b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3 operator*(Quaternion q, Vector3 v)
{
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

// Same rotation (q and -q are equal), within float noise.
bool operator==(Quaternion a, Quaternion b);
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
