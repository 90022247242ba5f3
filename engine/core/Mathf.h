/*
 * Gathers stateless float and int helpers as static members of one struct. Short ones are defined
 * here, many as constexpr, and longer ones are only declared. The wrapping angle helpers take
 * degrees, but the trigonometric wrappers pass straight to the standard library and work in
 * radians, so convert with Deg2Rad and Rad2Deg. Vector3 needs only a forward declaration, since
 * AngleLerp is merely declared with it.
 */
#pragma once

#include <cmath>
#include <limits>

struct Vector3;

// Scalar helpers with the names and edge cases game code expects (angles in degrees).
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float, as in the engines our designers know: use it as "bigger than zero".
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // Expects min <= max, as min is tested first: Clamp(4, 5, 3) is 5 but Clamp(6, 5, 3) is 3. NaN
    // fails both tests and comes back unchanged.
    static constexpr float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b, so callers never divide by zero.
    static constexpr float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

    // The result isn't wrapped again: LerpAngle(350, 10, 1) is 370.
    static float LerpAngle(float a, float b, float t);
    static float DeltaAngle(float current, float target);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    // currentVelocity is read and written, so keep one variable for each smoothed value and pass
    // it back on the next step. smoothTime and deltaTime must share a unit.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float Repeat(float t, float length);
    // Rises from 0 to length and falls back, repeating every 2 * length: PingPong(4, 3) is 2.
    static float PingPong(float t, float length);
    static bool Approximately(float a, float b);

    // Shorter-way blend of Euler angles; d = (finish - start) wrapped into [0, 360), then into (-180, 180].
    static float AngleLerp(float start, float finish, float t);
    // Each component takes its own shorter way, which differs from blending the rotations as
    // quaternions.
    static Vector3 AngleLerp(Vector3 start, Vector3 finish, float t);

    // Zero counts as positive, so the result is never 0.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    static constexpr int Abs(int i) { return i < 0 ? -i : i; }
    // With a NaN argument the comparison fails and b is returned, so the order of arguments
    // matters then.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Halves go to the even neighbour: Round(2.5) == 2, Round(3.5) == 4.
    static float Round(float f);
    // Rounds before the cast, which alone would cut towards zero: -1.7 gives -2, not -1. The
    // result must fit in an int.
    static int RoundToInt(float f) { return static_cast<int>(Round(f)); }
    static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
    static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    // Change of base: Log(8, 2) is ln 8 / ln 2 = 3. Base 1 would divide by ln 1 = 0.
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
};
