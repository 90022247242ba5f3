/*
 * Builds, combines and inverts 4x4 matrices for transforms and projections. Cells are stored
 * column by column, so column i starts at m[4 * i], and vectors stand on the right of a product. A
 * transform holds its scaled axes in columns 0 to 2 and its position in column 3: TRS writes that
 * layout, and rotation and lossyScale read it back. Rotate and LookAt go through TRS, while the
 * projections set single cells.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>

#include "engine/core/Mathf.h"

void Matrix4x4::SetColumn(int i, Vector4 c)
{
    for (int row = 0; row < 4; ++row) (*this)(row, i) = c[row];
}

void Matrix4x4::SetRow(int i, Vector4 r)
{
    for (int column = 0; column < 4; ++column) (*this)(i, column) = r[column];
}

Quaternion Matrix4x4::rotation() const
{
    // Column 2 serves as forward and column 1 as up. Column 0 isn't read, so a negative x scale
    // leaves no trace in the result.
    return Quaternion::LookRotation(GetColumn(2).xyz(), GetColumn(1).xyz());
}

Vector3 Matrix4x4::lossyScale() const
{
    // Lengths carry no sign, so a scale of (-2, 1, 1) reads back as (2, 1, 1).
    return {GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(), GetColumn(2).xyz().magnitude()};
}

Matrix4x4 Matrix4x4::Translate(Vector3 t)
{
    Matrix4x4 r = identity();
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q)
{
    return TRS(Vector3::zero, q, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(Vector3 s)
{
    // Only the diagonal is written, so this depends on a default Matrix4x4 being all zeros.
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    // Scaling the rotated axes means a point is scaled first, then rotated, then moved. With no
    // rotation, scale 2 and position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    Vector3 right = rotation * Vector3::right * scale.x;
    Vector3 up = rotation * Vector3::up * scale.y;
    Vector3 forward = rotation * Vector3::forward * scale.z;
    Matrix4x4 r;
    // The axes get w = 0 and the position w = 1, which makes the bottom row 0, 0, 0, 1 as
    // MultiplyPoint3x4 needs.
    r.SetColumn(0, Vector4(right, 0.0f));
    r.SetColumn(1, Vector4(up, 0.0f));
    r.SetColumn(2, Vector4(forward, 0.0f));
    r.SetColumn(3, Vector4(position, 1.0f));
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up)
{
    // Maps local space to world space, with the local origin at eye. A view matrix, which goes the
    // other way, is the inverse of this.
    return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    // Cotangent of half the vertical angle: 90 degrees gives 1, so at depth 1 the view reaches 1
    // up and 1 down.
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // After the division by w, zNear lands on -1 and zFar on 1. With planes 1 and 3 this row is 2z
    // - 3: z = 1 gives -1 / 1 and z = 3 gives 3 / 3. The planes must differ.
    r(2, 2) = (zFar + zNear) / (zFar - zNear);
    r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    // Copies z into w, so points in front of the camera have positive z and shrink with distance.
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 r = identity();
    // Each axis is scaled to a width of 2 and shifted to centre on 0: left 0 and right 10 give
    // 0.2x - 1, which runs from -1 to 1. Opposite bounds must differ.
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) r(row, column) = (*this)(column, row);
    return r;
}

namespace {

// Adjugate of a 4x4 into `inv`, returning the determinant (layout does not matter: inverse commutes with transpose).
float Adjugate(const float* a, float* inv)
{
    // Each entry is a signed 3x3 cofactor, stored in transposed position. `inv` must not overlap
    // `a`, because later entries still read all of the input.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant along a[0] to a[3], reusing the cofactors already computed for them.
    return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

Matrix4x4 Matrix4x4::inverse() const
{
    Matrix4x4 r;
    float det = Adjugate(m, r.m);
    // A matrix that can't be inverted, such as one with a zero scale on an axis, yields the zero
    // matrix instead of infinities. The test is for exactly 0, so a nearly singular matrix still
    // gets very large entries.
    if (det == 0.0f || !std::isfinite(det)) return zero();
    float invDet = 1.0f / det;
    for (float& f : r.m) f *= invDet;
    return r;
}

float Matrix4x4::determinant() const
{
    float adjugate[16];
    return Adjugate(m, adjugate);
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    Vector4 r = *this * Vector4(p, 1.0f);
    // The division makes projections work. After Perspective, w equals p.z, so a point with z = 0
    // has no finite image.
    return Vector3{r.x, r.y, r.z} / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const
{
    // Ignores the bottom row, so it matches MultiplyPoint only when that row is 0, 0, 0, 1; use
    // MultiplyPoint for projections.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    // Leaves out column 3, so directions turn and scale but don't move. Normals under uneven scale
    // need the inverse transpose instead.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    // Results go into a separate matrix, so a and b may be the same object.
    Matrix4x4 r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Each column of b is sent through a, so b acts first: Translate(t) * Scale(s) scales,
            // then moves.
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
            r(row, column) = sum;
        }
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v)
{
    // No division by w here; MultiplyPoint does that itself.
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    // Exact comparison: equal transforms computed in different ways may differ in the last bits,
    // and a NaN cell makes a matrix unequal even to itself.
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}
