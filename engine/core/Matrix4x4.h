#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

// Column-major 4x4 (m[column * 4 + row]) acting on column vectors: p' = M * p.
// Projections map the left-handed view space (camera looks down +Z, Y up) to clip space with
// w = view z and NDC z in [-1, 1], near at -1 (OpenGL's NDC range, which is itself left-handed).
struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;

    static constexpr Matrix4x4 identity()
    {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static constexpr Matrix4x4 zero() { return {}; }

    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }

    Vector4 GetColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
    Vector4 GetRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
    void SetColumn(int i, Vector4 c);
    void SetRow(int i, Vector4 r);

    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation and scale of a TRS matrix without shear.
    Quaternion rotation() const;
    Vector3 lossyScale() const;

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // Places an object at `eye` facing `target` (not a view matrix: invert it for that).
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up);
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // A singular matrix gives the zero matrix.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.transpose(); }
    float determinant() const;

    // Full projective transform (divides by w).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
