// Squares drawn through DrawQuad may go out as point sprites; they must land on
// exactly the pixels and texels that the same quad drawn as two triangles gets.

#include <cmath>

#include "test_draw_fixture.h"

namespace {

using draw_test::DrawTest;
using draw_test::kAreaH;
using draw_test::kAreaW;

class SpritePoints : public DrawTest {
  protected:
    // A w × h picture of distinct colours at the top-left of a tw × th texture.
    static uint32_t MakeTexture(int32_t w, int32_t h, int32_t tw, int32_t th)
    {
        const uint32_t texture = dev().CreateTexture(tw, th, false);
        std::vector<uint32_t> pixels(size_t(tw) * size_t(th), 0xFF00FF00u);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                pixels[size_t(y * tw + x)] = 0xFF000000u | uint32_t(40 + 20 * x) << 16 |
                                             uint32_t(40 + 20 * y) << 8 | uint32_t(x * 7 + y * 3) * 9 % 256;
        EXPECT_TRUE(dev().FillTexture(texture, 0, 0, tw, th, pixels.data()));
        return texture;
    }

    // The quad of a picture drawn at (x, y), its texels (0, 0)-(w, h) scaled by `scale`.
    static void Quad(double x, double y, int32_t w, int32_t h, int32_t tw, int32_t th, double scale,
                     uint32_t colour, RVertex q[4])
    {
        const float l = float(x - 0.5), t = float(y - 0.5);
        const float r = float(x - 0.5 + w * scale), b = float(y - 0.5 + h * scale);
        const float u = float(w) / float(tw), v = float(h) / float(th);
        q[0] = {l, t, 0, colour, 0, 0};
        q[1] = {r, t, 0, colour, u, 0};
        q[2] = {r, b, 0, colour, u, v};
        q[3] = {l, b, 0, colour, 0, v};
    }

    // What the quad leaves on the screen, or in `target` when it is a render target.
    static RPixelImage Drawn(const RVertex q[4], bool as_quad, uint32_t target = 0)
    {
        if (target) dev().SetRenderTarget(target);
        DrawClear(0xFF000000);
        if (as_quad)
            dev().DrawPrimitive(EPrimitive::TriangleFan, 2, q);
        else
            dev().DrawQuad(q);
        RPixelImage image;
        EXPECT_TRUE(dev().ReadPixels(target, 0, 0, kAreaW, kAreaH, image));
        if (target) dev().SetRenderTarget(0);
        return image;
    }
};

TEST_F(SpritePoints, SquaresCoverTheSamePixelsAndTexelsAsTwoTriangles)
{
    const struct {
        int32_t side, texture_side;
        double scale;
    } pictures[] = {{8, 8, 1},   {1, 1, 1}, {16, 16, 1},  {4, 4, 2},    {2, 2, 1.5}, {8, 8, 0.5},
                    {32, 32, 1}, {4, 4, 3}, {8, 8, 1.25}, {2, 2, 0.75}, {5, 8, 1},   {6, 8, 1.5}};
    const double positions[] = {3, 3.25, 3.5, 3.75, 10.5, 20.125, 0.5, 0, 1.0625, 7.9375, 5.375};
    const uint32_t surface = dev().CreateTexture(kAreaW, kAreaH, true);
    ASSERT_NE(surface, 0u);
    for (bool interpolation : {false, true}) {
        dev().SetInterpolation(interpolation);
        for (const auto& p : pictures) {
            const uint32_t texture = MakeTexture(p.side, p.side, p.texture_side, p.texture_side);
            dev().BindTexture(texture);
            for (double x : positions)
                for (double y : {2.0, 2.5, 7.75, 3.0625, 4.375}) {
                    for (uint32_t colour : {0xFFFFFFFFu, 0x80FF8040u}) {
                        RVertex q[4];
                        Quad(x, y, p.side, p.side, p.texture_side, p.texture_side, p.scale, colour, q);
                        // Into a render target the rows run the same way as on the screen.
                        const uint32_t target = colour == 0xFFFFFFFFu ? 0 : surface;
                        const RPixelImage points = Drawn(q, false, target),
                                          triangles = Drawn(q, true, target);
                        int32_t differ = 0;
                        for (size_t i = 0; i < points.pixels.size(); ++i)
                            differ += points.pixels[i] != triangles.pixels[i];
                        EXPECT_EQ(differ, 0) << "side " << p.side << " in " << p.texture_side << " scale "
                                             << p.scale << " at " << x << "," << y << " interpolation "
                                             << interpolation << " colour " << std::hex << colour;
                    }
                }
            dev().BindTexture(0);
            dev().FreeTexture(texture);
        }
    }
    dev().SetInterpolation(false);
    dev().FreeTexture(surface);
}

}  // namespace
