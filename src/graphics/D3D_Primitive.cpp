/*
 * Builds the vertex data of 3D drawing: how many shapes n vertices of a kind make, a builder that
 * collects vertices between a begin and an end, and vertices read from command values. It also
 * turns the six solid kinds into triangle fans and strips. DrawSolid flattens a solid into one
 * triangle list through SolidTriangles and keeps the result in a cache. The cache is keyed by
 * every shaping value and the drawing colour and is bounded by the vertices it holds. Vertices
 * take g_DrawState.device_colour at the moment they are built, so the colour is part of what they
 * are.
 */
#include "graphics/D3D_Primitive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "common/Support_Numeric.h"
#include "graphics/Draw_Main.h"
#include "graphics/Texture_Main.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Fills the fields in RVertexN's member order: position, normal, colour, then u and v.
RVertexN Vertex(double x, double y, double z, double nx, double ny, double nz, double u, double v,
                uint32_t colour)
{
    return {float(x), float(y), float(z), float(nx), float(ny), float(nz), colour, float(u), float(v)};
}

// `c` and `n` hold the cosine and sine of s + 1 evenly spaced angles. (mx, my, mz) is the box
// centre and (rx, ry, rz) its half sizes; MakeRing sets all of them.
struct RRing {
    int32_t s = 3;
    std::vector<double> c, n;
    double mx, my, mz, rx, ry, rz;
};

RRing MakeRing(const RSolid& d)
{
    RRing r;
    r.s = SolidSteps(d.steps);
    // The loop runs to s inclusive, so the last point repeats the first angle. That closes each
    // strip and lets u reach the full repeat at the seam: s = 4 gives angles 0, 90, 180, 270 and
    // 360 degrees.
    for (int32_t i = 0; i <= r.s; ++i) {
        r.c.push_back(std::cos(2 * kPi * i / r.s));
        r.n.push_back(std::sin(2 * kPi * i / r.s));
    }
    r.mx = (d.x1 + d.x2) / 2, r.my = (d.y1 + d.y2) / 2, r.mz = (d.z1 + d.z2) / 2;
    // Half sizes are negative when a second coordinate is below the first; the ring then runs the
    // other way round.
    r.rx = (d.x2 - d.x1) / 2, r.ry = (d.y2 - d.y1) / 2, r.rz = (d.z2 - d.z1) / 2;
    return r;
}

// Builds a fan at z1 with its normal pointing down. It walks the ring backwards (s down to 0),
// reversing the winding of the top fan at z2; every texture coordinate is 0.
void BottomFan(const RSolid& d, const RRing& r, uint32_t colour, std::vector<RPrimitive>& out)
{
    RPrimitive& fan = out.emplace_back(RPrimitive{int32_t(EPrimitive::TriangleFan), {}});
    fan.vertices.push_back(Vertex(r.mx, r.my, d.z1, 0, 0, -1, 0, 0, colour));
    for (int32_t i = r.s; i >= 0; --i)
        fan.vertices.push_back(
            Vertex(r.mx + r.c[i] * r.rx, r.my + r.n[i] * r.ry, d.z1, 0, 0, -1, 0, 0, colour));
}

void Block(const RSolid& d, uint32_t colour, std::vector<RPrimitive>& out)
{
    const double h = d.hrepeat, v = d.vrepeat;
    // Per face: the normal and the four corners as (x, y, z) picks: 0 the first corner's, 1 the second's.
    struct RFace {
        double nx, ny, nz;
        int corner[4][3];
    };
    // Faces in order: bottom (z1), top (z2), the y2 side, the x2 side, the y1 side, the x1 side.
    static const RFace kFaces[6] = {
        {0, 0, -1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {0, 0, 1, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {0, 1, 0, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {1, 0, 0, {{1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1, 0, 0}}},
        {0, -1, 0, {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}}},
        {-1, 0, 0, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    };
    // Texture coordinates of corners 1 to 4 of every face: (0, 0), (0, v), (h, v), (h, 0).
    const double uv[4][2] = {{0, 0}, {0, v}, {h, v}, {h, 0}};
    for (const RFace& f : kFaces) {
        // Each face is a fan of four corners, which is two triangles.
        RPrimitive& fan = out.emplace_back(RPrimitive{int32_t(EPrimitive::TriangleFan), {}});
        for (int k = 0; k < 4; ++k) {
            const int* c = f.corner[k];
            fan.vertices.push_back(Vertex(c[0] ? d.x2 : d.x1, c[1] ? d.y2 : d.y1, c[2] ? d.z2 : d.z1, f.nx,
                                          f.ny, f.nz, uv[k][0], uv[k][1], colour));
        }
    }
}

void Cylinder(const RSolid& d, uint32_t colour, std::vector<RPrimitive>& out)
{
    const RRing r = MakeRing(d);
    // A closed cylinder gets a top fan at z2 with its normal pointing up, every vertex at texture
    // (0, vrepeat).
    if (d.closed) {
        RPrimitive& fan = out.emplace_back(RPrimitive{int32_t(EPrimitive::TriangleFan), {}});
        fan.vertices.push_back(Vertex(r.mx, r.my, d.z2, 0, 0, 1, 0, d.vrepeat, colour));
        for (int32_t i = 0; i <= r.s; ++i)
            fan.vertices.push_back(
                Vertex(r.mx + r.c[i] * r.rx, r.my + r.n[i] * r.ry, d.z2, 0, 0, 1, 0, d.vrepeat, colour));
    }
    RPrimitive& strip = out.emplace_back(RPrimitive{int32_t(EPrimitive::TriangleStrip), {}});
    // Each ring point adds a top vertex and then a bottom vertex. The normal is the unscaled ring
    // direction (c, n, 0), whatever the radii.
    for (int32_t i = 0; i <= r.s; ++i) {
        // u steps evenly round the side: hrepeat 2 with s 4 gives 0, 0.5, 1, 1.5 and 2.
        const double x = r.mx + r.c[i] * r.rx, y = r.my + r.n[i] * r.ry, u = d.hrepeat * i / r.s;
        strip.vertices.push_back(Vertex(x, y, d.z2, r.c[i], r.n[i], 0, u, d.vrepeat, colour));
        strip.vertices.push_back(Vertex(x, y, d.z1, r.c[i], r.n[i], 0, u, 0, colour));
    }
    if (d.closed) BottomFan(d, r, colour, out);
}

void Cone(const RSolid& d, uint32_t colour, std::vector<RPrimitive>& out)
{
    const RRing r = MakeRing(d);
    RPrimitive& strip = out.emplace_back(RPrimitive{int32_t(EPrimitive::TriangleStrip), {}});
    for (int32_t i = 0; i <= r.s; ++i) {
        const double u = d.hrepeat * i / r.s;
        // The apex is repeated for every ring point so that each triangle pair gets its own u. Its
        // normal is straight up, while ring vertices have outward normals.
        strip.vertices.push_back(Vertex(r.mx, r.my, d.z2, 0, 0, 1, u, d.vrepeat, colour));
        strip.vertices.push_back(
            Vertex(r.mx + r.c[i] * r.rx, r.my + r.n[i] * r.ry, d.z1, r.c[i], r.n[i], 0, u, 0, colour));
    }
    // `closed` adds the same bottom fan a cylinder gets.
    if (d.closed) BottomFan(d, r, colour, out);
}

void Ellipsoid(const RSolid& d, uint32_t colour, std::vector<RPrimitive>& out)
{
    const RRing r = MakeRing(d);
    // Bands of latitude from one pole to the other: s = 4 and s = 3 both give 2 bands, s = 8 gives
    // 4.
    const int32_t rings = (r.s + 1) / 2;
    for (int32_t j = 0; j < rings; ++j) {
        const double a[2] = {std::cos(j * kPi / rings), std::cos((j + 1) * kPi / rings)};
        // Values a are the z factors (cosines) and b the ring radius factors (sines) of the band's
        // two edges. Band 0 starts at the pole mz + rz.
        const double b[2] = {std::sin(j * kPi / rings), std::sin((j + 1) * kPi / rings)};
        RPrimitive& strip = out.emplace_back(RPrimitive{int32_t(EPrimitive::TriangleStrip), {}});
        // Each ring point adds a vertex on the band's upper edge (k = 0) and one on its lower edge
        // (k = 1), forming the strip.
        for (int32_t i = 0; i <= r.s; ++i)
            for (int k = 0; k < 2; ++k)
                strip.vertices.push_back(Vertex(r.mx + r.rx * b[k] * r.c[i], r.my + r.ry * b[k] * r.n[i],
                                                r.mz + r.rz * a[k], b[k] * r.c[i], b[k] * r.n[i], a[k],
                                                d.hrepeat * i / r.s, d.vrepeat * (j + k) / rings, colour));
    }
}

void Wall(const RSolid& d, uint32_t colour, std::vector<RPrimitive>& out)
{
    const double len = std::sqrt((d.x2 - d.x1) * (d.x2 - d.x1) + (d.y2 - d.y1) * (d.y2 - d.y1));
    // A wall with no horizontal length yields no primitive, so DrawSolid ends up with an empty
    // list.
    if (len == 0) return;
    // The horizontal perpendicular (dy, −dx) / len: a wall from (0, 0) to (10, 0) faces (0, −1).
    const double nx = (d.y2 - d.y1) / len, ny = -(d.x2 - d.x1) / len;
    out.push_back({int32_t(EPrimitive::TriangleFan),
                   {Vertex(d.x1, d.y1, d.z1, nx, ny, 0, 0, 0, colour),
                    Vertex(d.x2, d.y2, d.z1, nx, ny, 0, d.hrepeat, 0, colour),
                    Vertex(d.x2, d.y2, d.z2, nx, ny, 0, d.hrepeat, d.vrepeat, colour),
                    Vertex(d.x1, d.y1, d.z2, nx, ny, 0, 0, d.vrepeat, colour)}});
}

void Floor(const RSolid& d, uint32_t colour, std::vector<RPrimitive>& out)
{
    // The x1 edge lies at z1 and the x2 edge at z2, so unequal heights make the floor slope along
    // x. The normal stays (0, 0, 1) either way.
    out.push_back({int32_t(EPrimitive::TriangleFan),
                   {Vertex(d.x1, d.y1, d.z1, 0, 0, 1, 0, 0, colour),
                    Vertex(d.x1, d.y2, d.z1, 0, 0, 1, 0, d.vrepeat, colour),
                    Vertex(d.x2, d.y2, d.z2, 0, 0, 1, d.hrepeat, d.vrepeat, colour),
                    Vertex(d.x2, d.y1, d.z2, 0, 0, 1, d.hrepeat, 0, colour)}});
}

// Solids drawn each step with the same values are built once, as the
// triangle list the device draws. The key holds every value that shapes the
// vertices; not-a-number values are never cached, so keys compare sanely.
using TSolidKey = std::array<double, 12>;
struct RSolidKeyHash {
    size_t operator()(const TSolidKey& key) const
    {
        size_t h = 0;
        // Combines the ten hashes by multiplying the running value by a large odd constant, then
        // xor-ing in the next hash.
        for (double d : key) h = h * 1099511628211u ^ std::hash<double>{}(d);
        return h;
    }
};
std::unordered_map<TSolidKey, std::vector<RVertexN>, RSolidKeyHash> g_solid_cache;
// Bounded by the vertices held (36 bytes each), not by the solids: a grid of
// ten thousand blocks fits, and so do a few hundred fine ellipsoids.
constexpr size_t kSolidCacheVertexLimit = 1 << 21;
// The total number of vertices held by the cache, checked against kSolidCacheVertexLimit.
size_t g_solid_cache_vertices = 0;

std::vector<RVertexN> SolidTriangles(const RSolid& solid, uint32_t colour)
{
    std::vector<RPrimitive> primitives;
    BuildSolid(solid, colour, primitives);
    std::vector<RVertexN> triangles;
    for (const RPrimitive& p : primitives) {
        const int32_t count = PrimitiveCount(p.kind, int32_t(p.vertices.size()));
        // Fans and strips are appended as plain triangles into one vector, which DrawSolid draws
        // as a single triangle list.
        if (count > 0) TPlatformDevice::AppendAsList(triangles, EPrimitive(p.kind), count, p.vertices.data());
    }
    return triangles;
}

}  // namespace

// Returns the number of shapes n vertices make, for each kind: 1 one per vertex, 2 one per pair, 3
// n − 1, 4 one per three, 5 and 6 n − 2. Seven vertices of kind 4 give 2, and the leftover is
// ignored. The result can be 0 or negative for short lists, and callers skip anything below 1.
// Unknown kinds give 0.
int32_t PrimitiveCount(int32_t kind, int32_t n)
{
    switch (kind) {
        case 1:
            return n;
        case 2:
            return n / 2;
        case 3:
            return n - 1;
        case 4:
            return n / 3;
        case 5:
        case 6:
            return n - 2;
        default:
            return 0;
    }
}

void CPrimitiveBuilder::Begin(int32_t kind, int32_t texture)
{
    m_primitive.kind = kind;
    // Any vertices of an unfinished primitive are discarded.
    m_primitive.vertices.clear();
    m_texture = texture;
}

void CPrimitiveBuilder::Add(const RVertexN& v)
{
    // Vertices past kPrimitiveMaxVertices are dropped without notice.
    if (m_primitive.vertices.size() < size_t(kPrimitiveMaxVertices)) m_primitive.vertices.push_back(v);
}

RVertexN MakeVertex(double x, double y, double z)
{
    RVertexN v;
    v.x = float(x), v.y = float(y), v.z = float(z);
    // A vertex takes the drawing colour of the moment, unless its form supplies one.
    v.colour = g_DrawState.device_colour;
    return v;
}

// Values are consumed in order: position, then normal, texture and colour, each only when its bit
// is in `form`. With the normal and colour bits set, v[3..5] is the normal, v[6] the colour and
// v[7] the alpha.
RVertexN VertexFromValues(const double* v, int form)
{
    RVertexN out = MakeVertex(v[0], v[1], v[2]);
    int next = 3;
    if (form & kVertexNormal) {
        out.nx = float(v[next]), out.ny = float(v[next + 1]), out.nz = float(v[next + 2]);
        next += 3;
    }
    if (form & kVertexTexture) {
        out.u = float(v[next]), out.v = float(v[next + 1]);
        next += 2;
    }
    // The colour value is rounded to an integer, and the value after it is the alpha given to
    // DeviceColour.
    if (form & kVertexColour) out.colour = DeviceColour(RoundToInt32(v[next]), v[next + 1]);
    return out;
}

int32_t SolidSteps(int32_t steps)
{
    // Clamps the step count to 3..128.
    return std::clamp(steps, 3, 128);
}

void BuildSolid(const RSolid& solid, uint32_t colour, std::vector<RPrimitive>& out)
{
    // A kind outside the six listed adds nothing to `out`.
    switch (solid.kind) {
        case ESolid::Block:
            return Block(solid, colour, out);
        case ESolid::Cylinder:
            return Cylinder(solid, colour, out);
        case ESolid::Cone:
            return Cone(solid, colour, out);
        case ESolid::Ellipsoid:
            return Ellipsoid(solid, colour, out);
        case ESolid::Wall:
            return Wall(solid, colour, out);
        case ESolid::Floor:
            return Floor(solid, colour, out);
    }
}

CPrimitiveBuilder& ScreenPrimitive()
{
    // One builder shared by every caller, created on first use.
    static CPrimitiveBuilder builder;
    return builder;
}

void DrawPrimitive3D(const RPrimitive& p, int32_t texture)
{
    const int32_t count = PrimitiveCount(p.kind, int32_t(p.vertices.size()));
    if (count < 1) return;
    DrawVertices3D(texture, EPrimitive(p.kind), count, p.vertices.data());
}

void DrawSolid(const RSolid& solid, int32_t texture)
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    const uint32_t colour = g_DrawState.device_colour;
    // The key uses the clamped step count, so any counts above 128 share one entry. The colour is
    // part of the key because it is built into the vertices.
    const TSolidKey key = {double(solid.kind),
                           solid.x1,
                           solid.y1,
                           solid.z1,
                           solid.x2,
                           solid.y2,
                           solid.z2,
                           solid.hrepeat,
                           solid.vrepeat,
                           double(solid.closed),
                           double(SolidSteps(solid.steps)),
                           double(colour)};
    // A NaN never equals itself, so such a key could never be found again; those solids are built
    // on every call and never stored.
    const bool cacheable = std::none_of(key.begin(), key.end(), [](double d) { return std::isnan(d); });
    std::vector<RVertexN> uncached;
    auto it = cacheable ? g_solid_cache.find(key) : g_solid_cache.end();
    if (!cacheable) {
        uncached = SolidTriangles(solid, colour);
    } else if (it == g_solid_cache.end()) {
        std::vector<RVertexN> triangles = SolidTriangles(solid, colour);
        // When adding would pass the limit, the whole cache is emptied and the count restarts.
        // Even a single solid over the limit is still stored.
        if (g_solid_cache_vertices + triangles.size() > kSolidCacheVertexLimit) {
            g_solid_cache.clear();
            g_solid_cache_vertices = 0;
        }
        g_solid_cache_vertices += triangles.size();
        it = g_solid_cache.emplace(key, std::move(triangles)).first;
    }
    // A reference into the map is still valid here, since nothing was inserted after `it` was
    // found or placed.
    const std::vector<RVertexN>& triangles = cacheable ? it->second : uncached;
    if (triangles.empty()) return;  // a wall of no length
    const bool repeat = device->States().texture_repeat;
    // Solids always draw with texture repeat; the previous setting is put back right after, and
    // the drawing layer is told.
    device->SetTextureRepeat(true);
    DrawVertices3D(texture, EPrimitive::TriangleList, int32_t(triangles.size() / 3), triangles.data());
    device->SetTextureRepeat(repeat);
    DrawTextureAddressChanged();
}
