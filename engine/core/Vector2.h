/*
 * A two-float value type with its arithmetic, passed by value throughout. Short operations are
 * inline and mostly constexpr, so they also work in constant expressions; the longer ones are
 * defined in the .cpp. Comparing lengths through sqrMagnitude avoids the root that magnitude
 * takes. Vector3 builds on this type for its xy and xz parts.
 */
#pragma once

#include <cmath>

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here because the struct is still incomplete inside its own body; the constexpr
    // definitions come after it.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    // Index 0 is x and every other value gives y; the range is not checked.
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    // A vector of length 1e-5 or less becomes zero, not a unit vector, so callers that need a
    // direction must allow for that.
    void Normalize() { *this = normalized(); }

    constexpr Vector2& operator+=(Vector2 b) { x += b.x; y += b.y; return *this; }
    constexpr Vector2& operator-=(Vector2 b) { x -= b.x; y -= b.y; return *this; }
    // s is a copy, so v *= v.x scales both components by the old x.
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    // t is not limited: from (0, 0) to (10, 20), t = 1.5 runs on to (15, 30).
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    // The step is a distance for this call, not a speed: multiply a speed by the frame time first.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 Normalize(Vector2 v) { return v.normalized(); }
    static Vector2 Reflect(Vector2 direction, Vector2 normal);
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // Unsigned degrees, 0..180; 0 when either vector is too short to have a direction.
    static float Angle(Vector2 from, Vector2 to);
    // Positive when `to` is counter-clockwise from `from`.
    static float SignedAngle(Vector2 from, Vector2 to);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    // currentVelocity is both read and written: keep one variable per smoothed value and pass it
    // again on the next call.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
// Multiplies component by component, as Scale does; Dot is the product that gives a single number.
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
// Exact comparison with no tolerance; a NaN component makes a vector unequal even to itself.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
