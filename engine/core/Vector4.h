/*
 * A four-float value type whose arithmetic treats w exactly like x, y and z. Lengths, dot products
 * and interpolation therefore include w, which matters when it holds something other than a
 * coordinate. Inline operators cover component work, and the .cpp holds the operations with
 * thresholds or clamping.
 */
#pragma once

#include <cmath>

#include "engine/core/Vector3.h"

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    /* w defaults to 0; pass 1 for a point that a 4x4 matrix should translate, since 0 leaves a
       direction unmoved. */
    explicit constexpr Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    /* Declared here and defined after the struct, where the type is complete. */
    static const Vector4 zero;
    static const Vector4 one;

    /* 0, 1 and 2 select x, y and z; every other index selects w without a range check. */
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    /* Drops w without dividing by it, so a projected point needs its perspective divide done
       separately. */
    constexpr Vector3 xyz() const { return {x, y, z}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    /* Includes w: (1, 2, 2, 4) gives 1 + 4 + 4 + 16 = 25, and so a magnitude of 5. */
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 normalized() const;
    /* Scales w along with the rest, and turns a vector of length 1e-5 or less into zero. */
    void Normalize() { *this = normalized(); }

    constexpr Vector4& operator+=(Vector4 b) { x += b.x; y += b.y; z += b.z; w += b.w; return *this; }
    constexpr Vector4& operator-=(Vector4 b) { x -= b.x; y -= b.y; z -= b.z; w -= b.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b);
    static Vector4 Lerp(Vector4 a, Vector4 b, float t);
    /* Blends w at the same rate and lets t run outside 0..1; Lerp clamps t first and then calls
       this. */
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    /* The step is measured across all four components, so a difference in w alone also uses it up. */
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static Vector4 Normalize(Vector4 v) { return v.normalized(); }
    /* Divides by the squared length of onNormal, which therefore need not be a unit vector. */
    static Vector4 Project(Vector4 v, Vector4 onNormal);
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    /* Picks each component on its own, so the result can mix both inputs. */
    static constexpr Vector4 Min(Vector4 a, Vector4 b)
    {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vector4 Max(Vector4 a, Vector4 b)
    {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
/* Exact on all four components: 0 equals -0, and NaN equals nothing. */
constexpr bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }
