#pragma once

// 3D primitives and solids. A primitive is built vertex by vertex between a
// begin and an end; the six solids (block, cylinder, cone, ellipsoid, wall,
// floor) are made of such primitives with normals and texture coordinates
// whose largest values are the repeats. Primitives go wherever a sink sends
// them: to the screen at once, or into a model's mesh.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Platform_Device.h"

constexpr int32_t kPrimitiveMaxVertices = 32001;

// Primitive kinds are 1..6 as EPrimitive; anything else draws nothing.
struct RPrimitive {
    int32_t kind = 0;
    std::vector<RVertexN> vertices;
};

// The number of primitives n vertices make for `kind` (0 or less: none).
int32_t PrimitiveCount(int32_t kind, int32_t n);

class CPrimitiveBuilder {
  public:
    void Begin(int32_t kind, int32_t texture);
    void Add(const RVertexN& v);  // dropped beyond kPrimitiveMaxVertices
    const RPrimitive& Current() const { return m_primitive; }
    int32_t Texture() const { return m_texture; }

  private:
    RPrimitive m_primitive;
    int32_t m_texture = -1;
};

// A vertex at (x, y, z) with the parts a vertex function leaves out: normal
// 0, the current drawing colour and alpha, u = v = 0.
RVertexN MakeVertex(double x, double y, double z);
// The vertex of one of the eight vertex forms: `form` bit 2 a normal, bit 1
// texture coordinates, bit 0 a colour and alpha; `values` hold x, y, z and
// then the parts in that order.
enum : int { kVertexColour = 1, kVertexTexture = 2, kVertexNormal = 4 };
RVertexN VertexFromValues(const double* values, int form);

enum class ESolid { Block, Cylinder, Cone, Ellipsoid, Wall, Floor };

struct RSolid {
    ESolid kind = ESolid::Block;
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    double hrepeat = 1, vrepeat = 1;
    bool closed = false;
    int32_t steps = 24;
};

// Round solids' steps: limited to 3..128.
int32_t SolidSteps(int32_t steps);
// The primitives of a solid in the colour 0xAARRGGBB, appended to `out`.
void BuildSolid(const RSolid& solid, uint32_t colour, std::vector<RPrimitive>& out);

// The immediate primitive of the script (d3d_primitive_begin ... end).
CPrimitiveBuilder& ScreenPrimitive();
// Draws a finished primitive with `texture` (-1 none) as the repeat setting
// leaves the texture address.
void DrawPrimitive3D(const RPrimitive& primitive, int32_t texture);
// Draws a solid in the drawing colour with texture repeat on, putting the
// repeat setting back afterwards. Solids drawn again with the same values
// reuse their primitives.
void DrawSolid(const RSolid& solid, int32_t texture);
