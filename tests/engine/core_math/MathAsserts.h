/*
 * Prints math values readably in gtest messages and compares them within a tolerance, so that a
 * check written as EXPECT_TRUE(Near(a, b)) still shows both values when it fails.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Math.h"

inline std::ostream& operator<<(std::ostream& os, Vector3 v) { return os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, Quaternion q)
{
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, Color c)
{
    return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    /* A NaN distance compares false here, so a NaN result ends in the failure below. */
    if (Vector3::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not " << b;
}

inline ::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float toleranceDegrees = 0.01f)
{
    float angle = Quaternion::Angle(a, b);
    /* The limit itself passes, and as above a NaN angle ends as a failure. */
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b << " by " << angle << " degrees";
}
