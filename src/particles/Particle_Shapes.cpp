#include "particles/Particle_Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "graphics/Texture_Main.h"
#include "particles/Particle_Type.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::array<int32_t, PARTICLE_SHAPES> g_textures = [] {
    std::array<int32_t, PARTICLE_SHAPES> t{};
    t.fill(-1);
    return t;
}();

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// 1 inside radius r, fading to 0 over one pixel: smooth edges without a blur.
double Edge(double distance, double r)
{
    return Clamp01(r - distance + 0.5);
}

// Smooth value noise from a fixed integer hash, so the pictures are the same
// on every machine.
double Hash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(double x, double y, uint32_t seed)
{
    const int32_t ix = int32_t(std::floor(x)), iy = int32_t(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Two octaves of noise, in 0..1.
double Turbulence(double x, double y, uint32_t seed)
{
    return (Noise(x / 8, y / 8, seed) * 2 + Noise(x / 4, y / 4, seed + 1)) / 3;
}

// Distance from (x, y) to the segment from the origin to (ex, ey).
double SegmentDistance(double x, double y, double ex, double ey)
{
    const double t = std::clamp((x * ex + y * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return std::hypot(x - t * ex, y - t * ey);
}

// Inside a regular five-pointed star of outer radius `outer`.
double Star(double x, double y, double outer)
{
    const double inner = outer * 0.4;
    const double r = std::hypot(x, y);
    // Angle measured from the upward point, folded into one half point.
    double a = std::atan2(x, -y);
    const double sector = 2 * kPi / 5;
    a = std::fabs(std::remainder(a, sector));
    // The star's edge between the point (angle 0, outer) and the notch (angle sector/2, inner).
    const double px = 0, py = outer, qx = inner * std::sin(sector / 2), qy = inner * std::cos(sector / 2);
    const double ux = r * std::sin(a), uy = r * std::cos(a);
    const double cross = (qx - px) * (uy - py) - (qy - py) * (ux - px);
    const double length = std::hypot(qx - px, qy - py);
    return Clamp01(0.5 - cross / length);
}

double Snowflake(double x, double y)
{
    double best = 1e9;
    for (int arm = 0; arm < 6; ++arm) {
        const double a = arm * kPi / 3;
        const double ex = 28 * std::cos(a), ey = 28 * std::sin(a);
        best = std::min(best, SegmentDistance(x, y, ex, ey));
        // Two short branches on each arm, at 60 % of its length.
        for (int side : {-1, 1}) {
            const double bx = 0.6 * ex, by = 0.6 * ey;
            const double ba = a + side * kPi / 4;
            best = std::min(best, SegmentDistance(x - bx, y - by, 9 * std::cos(ba), 9 * std::sin(ba)));
        }
    }
    return Edge(best, 1.5);
}

double ShapeAt(int32_t shape, double x, double y)
{
    const double r = std::hypot(x, y);
    switch (shape) {
        case 0:  // pixel: the one pixel at the origin
            return (std::fabs(x) < 0.5 && std::fabs(y) < 0.5) ? 1 : 0;
        case 1:  // disk
            return Edge(r, 31);
        case 2:  // square
            return 1;
        case 3:  // line: a thin horizontal bar through the origin
            return Edge(std::fabs(y), 1.5) * Edge(std::fabs(x), 31);
        case 4:
            return Star(x, y, 31);
        case 5:  // circle: an outline
            return Edge(std::fabs(r - 29), 1.5);
        case 6: {  // ring: a soft band
            const double d = (r - 24) / 5;
            return Clamp01(std::exp(-d * d)) * Edge(r, 31);
        }
        case 7:  // sphere: bright middle fading to the rim
            return Clamp01(1 - r / 31) * Clamp01(1 - r / 31) * 0.5 + Edge(r, 31) * Clamp01(1 - r / 31) * 0.5;
        case 8: {  // flare: a hot centre with a wide glow
            const double glow = Clamp01(1 - r / 31);
            return Clamp01(4 / (1 + r * r / 4) * 0.25 + glow * glow * glow);
        }
        case 9: {  // spark: four thin rays tapering from the centre
            const double rays = std::max(Edge(std::fabs(y), 1.2 * Clamp01(1 - std::fabs(x) / 31) + 0.3),
                                         Edge(std::fabs(x), 1.2 * Clamp01(1 - std::fabs(y) / 31) + 0.3));
            return Clamp01(rays * Clamp01(1 - r / 31) + Clamp01(1 - r / 6));
        }
        case 10: {  // explosion: a ragged blob
            const double edge = 20 + 10 * Turbulence(x + 100, y + 100, 10);
            return Clamp01((edge - r) / 6) * (0.6 + 0.4 * Turbulence(x, y, 11));
        }
        case 11: {  // cloud: soft and billowing
            const double falloff = Clamp01(1 - r / 31);
            return Clamp01(falloff * 1.6 * (0.4 + 0.6 * Turbulence(x, y, 20)));
        }
        case 12: {  // smoke: thinner and wispier
            const double falloff = Clamp01(1 - r / 31);
            return Clamp01(falloff * falloff * 1.4 * Turbulence(x * 1.5, y * 1.5, 30));
        }
        case 13:
            return Snowflake(x, y);
        default:
            return 0;
    }
}

}  // namespace

std::vector<uint8_t> ParticleShapeAlpha(int32_t shape)
{
    if (shape < 0 || shape >= PARTICLE_SHAPES) return {};
    std::vector<uint8_t> alpha(size_t(PARTICLE_SHAPE_SIDE * PARTICLE_SHAPE_SIDE));
    for (int32_t py = 0; py < PARTICLE_SHAPE_SIDE; ++py)
        for (int32_t px = 0; px < PARTICLE_SHAPE_SIDE; ++px) {
            const double a = ShapeAt(shape, px - PARTICLE_SHAPE_ORIGIN, py - PARTICLE_SHAPE_ORIGIN);
            alpha[size_t(py * PARTICLE_SHAPE_SIDE + px)] = uint8_t(std::lround(Clamp01(a) * 255));
        }
    return alpha;
}

int32_t ParticleShapeTexture(int32_t shape)
{
    if (shape < 0 || shape >= PARTICLE_SHAPES) return -1;
    int32_t& id = g_textures[size_t(shape)];
    if (id >= 0 && TextureExists(id)) return id;
    if (!DrawDevice()) return -1;
    const std::vector<uint8_t> alpha = ParticleShapeAlpha(shape);
    id = TextureFromAlpha(PARTICLE_SHAPE_SIDE, PARTICLE_SHAPE_SIDE, alpha.data());
    return id;
}

void ParticleShapesForget()
{
    g_textures.fill(-1);
}
