/*
 * Builds 4 × 4 matrices for row vectors: translations, scalings, rotations, a look-at view, and
 * left-handed orthographic and perspective projections. Callers chain them with MatrixMultiply and
 * apply them to points with TransformPoint. The vector helpers in the anonymous namespace serve
 * only the axis rotation and the look-at view.
 */
#include "platform/Platform_Math3D.h"

#include <cmath>

namespace {

RVector3 Sub(const RVector3& a, const RVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const RVector3& a, const RVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
RVector3 Cross(const RVector3& a, const RVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
RVector3 Normalise(const RVector3& v)
{
    float len = std::sqrt(Dot(v, v));
    // A zero-length vector comes back unchanged rather than being divided by zero.
    return len > 0 ? RVector3{v.x / len, v.y / len, v.z / len} : v;
}

}  // namespace

RMatrix MatrixIdentity()
{
    RMatrix r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}

RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b)
{
    RMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

RMatrix MatrixTranslation(float x, float y, float z)
{
    RMatrix r = MatrixIdentity();
    // With row vectors, (x, y, z, 1) × M adds the bottom row, so the offset goes there.
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

RMatrix MatrixScaling(float x, float y, float z)
{
    RMatrix r = MatrixIdentity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

RMatrix MatrixRotationX(float angle)
{
    RMatrix r = MatrixIdentity();
    float c = std::cos(angle), s = std::sin(angle);
    r.m[1][1] = c;
    // For angle π/2, c = 0 and s = 1, so (0, 1, 0) × M is row 1, which is (0, 0, 1): y turns to z.
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

RMatrix MatrixRotationY(float angle)
{
    RMatrix r = MatrixIdentity();
    float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

RMatrix MatrixRotationZ(float angle)
{
    RMatrix r = MatrixIdentity();
    float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

RMatrix MatrixRotationAxis(const RVector3& axis, float angle)
{
    RVector3 v = Normalise(axis);
    // The three coefficients of the rotation about a unit axis; t weights the part along the axis.
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    RMatrix r = MatrixIdentity();
    r.m[0][0] = t * v.x * v.x + c;
    r.m[0][1] = t * v.x * v.y + s * v.z;
    r.m[0][2] = t * v.x * v.z - s * v.y;
    r.m[1][0] = t * v.x * v.y - s * v.z;
    r.m[1][1] = t * v.y * v.y + c;
    r.m[1][2] = t * v.y * v.z + s * v.x;
    r.m[2][0] = t * v.x * v.z + s * v.y;
    r.m[2][1] = t * v.y * v.z - s * v.x;
    r.m[2][2] = t * v.z * v.z + c;
    return r;
}

RMatrix MatrixLookAtLH(const RVector3& eye, const RVector3& at, const RVector3& up)
{
    RVector3 z = Normalise(Sub(at, eye));
    // x is perpendicular to both up and z. Because z and x are unit and perpendicular, y = z × x
    // is unit without normalising.
    RVector3 x = Normalise(Cross(up, z));
    RVector3 y = Cross(z, x);
    RMatrix r = MatrixIdentity();
    const RVector3 axes[3] = {x, y, z};
    for (int col = 0; col < 3; ++col) {
        r.m[0][col] = axes[col].x;
        r.m[1][col] = axes[col].y;
        r.m[2][col] = axes[col].z;
        // The bottom row subtracts each axis's projection of the eye, so the eye maps to the
        // origin.
        r.m[3][col] = -Dot(axes[col], eye);
    }
    return r;
}

RMatrix MatrixOrthoLH(float width, float height, float zn, float zf)
{
    RMatrix r = MatrixIdentity();
    r.m[0][0] = 2 / width;
    r.m[1][1] = 2 / height;
    // With zn = 1 and zf = 11, this is 0.1 and the next line gives -0.1: z = 1 maps to 0 and z =
    // 11 maps to 1.
    r.m[2][2] = 1 / (zf - zn);
    r.m[3][2] = zn / (zn - zf);
    return r;
}

RMatrix MatrixPerspectiveLH(float width, float height, float zn, float zf)
{
    RMatrix r;
    r.m[0][0] = 2 * zn / width;
    r.m[1][1] = 2 * zn / height;
    r.m[2][2] = zf / (zf - zn);
    // The output w becomes the input z; depth and position are divided by it after the transform.
    r.m[2][3] = 1;
    // With zn = 1 and zf = 2, m[2][2] = 2 and this is -2. z = 1 gives (2 − 2) / 1 = 0, and z = 2
    // gives (4 − 2) / 2 = 1.
    r.m[3][2] = zn * zf / (zn - zf);
    return r;
}

RMatrix MatrixPerspectiveFovLH(float fov_y, float aspect, float zn, float zf)
{
    float y_scale = 1 / std::tan(fov_y / 2);
    // These widths make m[0][0] = y_scale / aspect and m[1][1] = y_scale. For example, fov_y = π/2
    // gives y_scale = 1.
    return MatrixPerspectiveLH(2 * zn / (y_scale / aspect), 2 * zn / y_scale, zn, zf);
}

RVector4 TransformPoint(const RVector3& p, const RMatrix& m)
{
    float v[4];
    // The point's w is taken as 1. The result is not divided by its w.
    for (int j = 0; j < 4; ++j) v[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
    return {v[0], v[1], v[2], v[3]};
}
