/*
 * Implements the scalar helpers that need several steps: wrapping, angle differences, stepping,
 * easing and rounding. DeltaAngle builds on Repeat, and LerpAngle and MoveTowardsAngle build on
 * DeltaAngle. Nothing is stored between calls; SmoothDamp keeps its velocity in the caller's
 * variable.
 */
#include "engine/core/Mathf.h"

#include "engine/core/Vector3.h"

float Mathf::Repeat(float t, float length)
{
    // floor rounds down, so negatives wrap upward: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // absorbs rounding error.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::AngleLerp(float start, float finish, float t)
{
    t = Clamp01(t);
    float d = std::fmod(finish - start, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;  // a tiny negative remainder plus 360 rounds up to 360
    if (d > 180.0f) d -= 360.0f;
    return start + d * t;
}

Vector3 Mathf::AngleLerp(Vector3 start, Vector3 finish, float t)
{
    return {AngleLerp(start.x, finish.x, t), AngleLerp(start.y, finish.y, t), AngleLerp(start.z, finish.z, t)};
}

float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    // Returns the target itself, not current + delta: from 350 towards 10 with step 30 the result
    // is 10, not 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Critically damped spring (Game Programming Gems 4, 1.10); never passes the target.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    // Keeps omega finite when smoothTime is 0.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Both tests agree when the output has reached or passed the real target from either side, so
    // it snaps there and stops.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

bool Mathf::Approximately(float a, float b)
{
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::Round(float f)
{
    float r = std::floor(f);
    float diff = f - r;
    if (diff > 0.5f) return r + 1.0f;
    if (diff < 0.5f) return r;
    // For -2.5, r is -3 and fmod gives -1, so the result is the even -2.
    return std::fmod(r, 2.0f) == 0.0f ? r : r + 1.0f;
}
