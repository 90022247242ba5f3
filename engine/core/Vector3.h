/*
 * A three-float value type for positions, directions and scales in a left-handed, Y-up space.
 * Component arithmetic, Dot and Cross are inline constexpr, while operations that need angles,
 * clamping or thresholds are defined in the .cpp. Functions take copies and return new vectors;
 * the compound operators, Normalize and the velocity argument of SmoothDamp are what change in
 * place. Vector4 extends this type with a fourth component.
 */
#pragma once

#include <cmath>

#include "engine/core/Vector2.h"

// Left-handed: X right, Y up, Z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vector2 never turns into a Vector3 unnoticed. Its y goes to y, not to z, so
    // this does not undo xz().
    explicit constexpr Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    // Defined below the struct, once the type is complete.
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    // 0 is x, 1 is y and every other index gives z, with no range check.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector2 xy() const { return {x, y}; }
    // The ground-plane part, for top-down distances.
    constexpr Vector2 xz() const { return {x, z}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // For comparing distances without a root: test it against the limit squared, such as 25 for a
    // radius of 5.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;
    void Normalize() { *this = normalized(); }

    constexpr Vector3& operator+=(Vector3 b) { x += b.x; y += b.y; z += b.z; return *this; }
    constexpr Vector3& operator-=(Vector3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments negates the result. Cross(right, up) is forward: x
    // and y come to 0 and z to 1 * 1 - 0 * 0 = 1. Parallel inputs give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // t = 0 gives exactly a for finite inputs, while t = 1 can miss b by a rounding error. Values
    // outside 0..1 extrapolate.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Never passes the target when the step is zero or positive; a negative step moves away from
    // it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    // onNormal may have any length; one too close to zero gives the zero vector.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // What is left of v after its part along planeNormal is removed, so the result lies in the
    // plane through the origin.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // normal must be a unit vector, since the formula does not divide by its length.
    static Vector3 Reflect(Vector3 direction, Vector3 normal);
    // Unsigned, in degrees, 0..180.
    static float Angle(Vector3 from, Vector3 to);
    // Positive when turning from `from` to `to` is a positive rotation about `axis` (yaw right about up).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // This type has no vector-by-vector operator*, so component products go through here.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Min and Max of the same two points give opposite corners of the box around them.
    static constexpr Vector3 Min(Vector3 a, Vector3 b)
    {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b)
    {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // Shortens vectors longer than maxLength and keeps their direction; shorter ones are returned
    // as they are.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // Direction turns along the great arc, length is blended linearly; t clamped to [0, 1].
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    // t beyond 1 keeps turning past b and keeps changing the length at the same rate.
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    // The turn is in radians, unlike Angle, which returns degrees. Direction and length move
    // separately, each by its own limit, so one may arrive before the other.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta);
    // Start currentVelocity at zero for something at rest, and reset it after a teleport so old
    // motion does not carry over.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime);
};

// inline lets each source file include these definitions, and constexpr makes them ready before
// any dynamic initialiser runs.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Exact, so results of arithmetic that should match may differ in the last bit; compare a squared
// distance with a small limit where that matters.
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
