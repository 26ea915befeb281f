/*
 * Checks the matrix helpers under the row-vector rule, where a point is multiplied on the left. It
 * covers the order of multiplication, rotations about the axes and about any axis, orthographic
 * and perspective projections, and a look-at followed by an orthographic matrix that shows a room
 * rectangle turned by an angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/Platform_Math3D.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// All four components are compared, w included, because projected points are checked before the
// division by w.
void ExpectPoint(const RVector4& got, const RVector4& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-4f) << what;
}

void ExpectMatrix(const RMatrix& got, const RMatrix& want, const char* what)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-5f) << what << " [" << i << "][" << j << "]";
}

}  // namespace

TEST(Math3D, RowVectorsApplyTheLeftMatrixFirst)
{
    const RMatrix t = MatrixTranslation(5, 6, 7), s = MatrixScaling(2, 3, 4);
    // Translate first: (1,1,1) + (5,6,7) = (6,7,8), then times (2,3,4) gives (12,21,32). Scale
    // first: (2,3,4) + (5,6,7) = (7,9,11).
    ExpectPoint(TransformPoint({1, 1, 1}, MatrixMultiply(t, s)), {12, 21, 32, 1}, "translate, then scale");
    ExpectPoint(TransformPoint({1, 1, 1}, MatrixMultiply(s, t)), {7, 9, 11, 1}, "scale, then translate");
    ExpectMatrix(MatrixMultiply(MatrixIdentity(), t), t, "identity on the left");
    ExpectMatrix(MatrixMultiply(t, MatrixIdentity()), t, "identity on the right");
}

TEST(Math3D, Rotations)
{
    // A quarter turn. An axis of length 5 must give the same result as a unit axis. A third of a
    // turn about (1,1,1) moves x onto y.
    const float q = kPi / 2;
    const struct {
        const char* name;
        RMatrix m;
        RVector3 in;
        RVector4 out;
    } cases[] = {
        {"x turns y towards z", MatrixRotationX(q), {0, 1, 0}, {0, 0, 1, 1}},
        {"y turns z towards x", MatrixRotationY(q), {0, 0, 1}, {1, 0, 0, 1}},
        {"z turns x towards y", MatrixRotationZ(q), {1, 0, 0}, {0, 1, 0, 1}},
        {"axis x", MatrixRotationAxis({1, 0, 0}, q), {0, 1, 0}, {0, 0, 1, 1}},
        {"axis y", MatrixRotationAxis({0, 1, 0}, q), {0, 0, 1}, {1, 0, 0, 1}},
        {"axis z, not unit length", MatrixRotationAxis({0, 0, 5}, q), {1, 0, 0}, {0, 1, 0, 1}},
        {"a third of a turn about the diagonal",
         MatrixRotationAxis({1, 1, 1}, 2 * kPi / 3),
         {1, 0, 0},
         {0, 1, 0, 1}},
        {"negative angle", MatrixRotationZ(-q), {1, 0, 0}, {0, -1, 0, 1}},
    };
    for (auto& c : cases) ExpectPoint(TransformPoint(c.in, c.m), c.out, c.name);
    // For an angle that is not a quarter turn, an axis of (0,1,0) must match the Y rotation
    // element by element.
    ExpectMatrix(MatrixRotationAxis({0, 1, 0}, 0.3f), MatrixRotationY(0.3f), "axis y matches y");
}

TEST(Math3D, Projections)
{
    const struct {
        const char* name;
        RMatrix m;
        RVector3 in;
        RVector4 out;  // before the division by w
    } cases[] = {
        {"ortho corner at near", MatrixOrthoLH(4, 2, 1, 3), {2, 1, 1}, {1, 1, 0, 1}},
        {"ortho corner at far", MatrixOrthoLH(4, 2, 1, 3), {-2, -1, 3}, {-1, -1, 1, 1}},
        {"ortho negative height flips y", MatrixOrthoLH(4, -2, 1, 3), {0, 1, 2}, {0, -1, 0.5f, 1}},
        {"perspective at near", MatrixPerspectiveLH(2, 2, 1, 100), {1, 1, 1}, {1, 1, 0, 1}},
        {"perspective at far", MatrixPerspectiveLH(2, 2, 1, 100), {0, 0, 100}, {0, 0, 100, 100}},
        {"field of view 90", MatrixPerspectiveFovLH(kPi / 2, 2, 1, 100), {2, 1, 1}, {1, 1, 0, 1}},
    };
    for (auto& c : cases) ExpectPoint(TransformPoint(c.in, c.m), c.out, c.name);
}

// The room projection of the device: a view rectangle seen from far in front,
// with an up vector that turns it.
TEST(Math3D, LookAtForTheRoomView)
{
    const float x = 100, y = 50, w = 640, h = 480, cx = x + w / 2, cy = y + h / 2;
    auto view = [&](float angle_deg) {
        // The angle is negated and turned into radians. The up vector (sin a, cos a, 0) turns the
        // view.
        float a = -angle_deg * kPi / 180;
        // The eye sits 16000 in front of the rectangle's centre, so the plane z = 0 lies 16000
        // away. Its depth is (16000 - 1) / (32000 - 1).
        RMatrix look = MatrixLookAtLH({cx, cy, -16000}, {cx, cy, 0}, {std::sin(a), std::cos(a), 0});
        // The negative height flips y, so the top-left corner, with the smaller room y, maps to
        // screen y = +1.
        return MatrixMultiply(look, MatrixOrthoLH(w, -h, 1, 32000));
    };
    const float depth = 15999.0f / 31999.0f;
    const struct {
        const char* name;
        float angle;
        RVector3 in;
        RVector4 out;
    } cases[] = {
        {"top-left corner", 0, {x, y, 0}, {-1, 1, depth, 1}},
        {"bottom-right corner", 0, {x + w, y + h, 0}, {1, -1, depth, 1}},
        {"centre", 30, {cx, cy, 0}, {0, 0, depth, 1}},
        {"turned: room right is screen up", 90, {cx + 10, cy, 0}, {0, 20 / h, depth, 1}},
        {"turned: room down is screen right", 90, {cx, cy + 10, 0}, {20 / w, 0, depth, 1}},
    };
    for (auto& c : cases) ExpectPoint(TransformPoint(c.in, view(c.angle)), c.out, c.name);
    // An eye at z = -10 looking at the origin with y up equals a plain shift of +10 along z.
    ExpectMatrix(MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}), MatrixTranslation(0, 0, 10),
                 "plain look");
}
