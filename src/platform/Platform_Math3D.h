#pragma once

// 4 × 4 matrices in the convention the drawing code was written for: row
// vectors multiplied on the left (p' = p × M), so translations sit in the
// bottom row and A × B applies A first; left-handed coordinates, with z into
// the screen and projected depth running from 0 at the near plane to 1 at the far.

struct RVector3 {
    float x = 0, y = 0, z = 0;
};

struct RVector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct RMatrix {
    float m[4][4] = {};
};

RMatrix MatrixIdentity();
RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b);  // a × b: a first, then b
RMatrix MatrixTranslation(float x, float y, float z);
RMatrix MatrixScaling(float x, float y, float z);
// Angles in radians; a positive angle turns y towards z (about x), z towards
// x (about y) and x towards y (about z).
RMatrix MatrixRotationX(float angle);
RMatrix MatrixRotationY(float angle);
RMatrix MatrixRotationZ(float angle);
RMatrix MatrixRotationAxis(const RVector3& axis, float angle);  // the axis need not be unit length
// The view from `eye` towards `at` with `up` pointing up on the screen.
RMatrix MatrixLookAtLH(const RVector3& eye, const RVector3& at, const RVector3& up);
// A view volume of width × height centred on the axis, depth zn..zf to 0..1.
// A negative height turns y upside down (room y grows downwards).
RMatrix MatrixOrthoLH(float width, float height, float zn, float zf);
RMatrix MatrixPerspectiveLH(float width, float height, float zn, float zf);  // width, height at zn
RMatrix MatrixPerspectiveFovLH(float fov_y, float aspect, float zn, float zf);

RVector4 TransformPoint(const RVector3& p, const RMatrix& m);  // (p, 1) × m
