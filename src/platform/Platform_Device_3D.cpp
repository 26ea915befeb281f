// The parts of the device only 3D drawing uses: vertices with normals, lights
// and meshes kept in buffers.

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "platform/Platform_Device.h"

namespace {

// Point and line lists map to their own modes; every other kind, including strips and fans, draws
// as separate triangles.
GLenum ListMode(EPrimitive list_kind)
{
    switch (list_kind) {
        case EPrimitive::PointList:
            return GL_POINTS;
        case EPrimitive::LineList:
            return GL_LINES;
        default:
            return GL_TRIANGLES;
    }
}

// The normal matrix of the row-vector matrix m: the inverse transpose of its
// upper 3 × 3 part, laid out so that GLSL (reading rows as columns) computes n × N.
void NormalMatrix(const RMatrix& m, float out[9])
{
    // Each cofactor below is taken from the 2 × 2 minor of the upper 3 × 3, with its sign, and det
    // is expanded along the first row.
    const auto& a = m.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // A singular matrix gives k = 0 and so an all-zero normal matrix. Lit vertices then get no
    // light and turn black. For a uniform scale of 2, det is 8, each diagonal cofactor is 4 and k
    // is 1/8, so normals come out halved, and the shader does not renormalise them.
    const float k = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // The cofactor matrix divided by the determinant is the inverse transpose.
    const float cof[3][3] = {
        {c00, c01, c02},
        {a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
         a[0][1] * a[2][0] - a[0][0] * a[2][1]},
        {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
         a[0][0] * a[1][1] - a[0][1] * a[1][0]},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i * 3 + j] = cof[i][j] * k;
}

// A zero vector stays zero, so a directional light with no direction adds nothing.
RVector3 Normalised(const RVector3& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0 ? RVector3{v.x / len, v.y / len, v.z / len} : RVector3{};
}

}  // namespace

// The attribute locations 0..3 match the shader's layout: position, colour, texture coordinates
// and normal. The colour is four normalised bytes. On a little-endian machine 0xAARRGGBB lies in
// memory as B, G, R, A, which the shader swaps back with .bgra. This binds the VAO and VBO and
// leaves them bound.
void TPlatformDevice::BindVertices3D(uint32_t vao, uint32_t vbo)
{
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RVertexN),
                          reinterpret_cast<void*>(offsetof(RVertexN, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RVertexN),
                          reinterpret_cast<void*>(offsetof(RVertexN, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RVertexN),
                          reinterpret_cast<void*>(offsetof(RVertexN, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(RVertexN),
                          reinterpret_cast<void*>(offsetof(RVertexN, nx)));
}

// Flushing first draws the vertices already batched with the old state. The dirty flag makes the
// uniforms be uploaded again later.
void TPlatformDevice::SetLighting(bool on)
{
    Flush();
    m_states.lighting = on;
    m_uniforms_dirty = true;
}

void TPlatformDevice::SetShading(bool smooth)
{
    Flush();
    m_states.smooth = smooth;
    m_uniforms_dirty = true;
}

void TPlatformDevice::SetLight(int32_t index, const RLight& light)
{
    Flush();
    m_lights[index] = light;
    m_uniforms_dirty = true;
}

// try_emplace leaves an existing light unchanged and default-constructs a missing one. That
// default is a white directional light along +z, so UploadLighting always finds an entry for each
// enabled index.
void TPlatformDevice::EnableLight(int32_t index, bool on)
{
    Flush();
    if (on) {
        m_lights.try_emplace(index);
        m_enabled_lights.insert(index);
    } else {
        m_enabled_lights.erase(index);
    }
    m_uniforms_dirty = true;
}

bool TPlatformDevice::LightEnabled(int32_t index) const
{
    return m_enabled_lights.count(index) != 0;
}

void TPlatformDevice::ClearLights()
{
    Flush();
    m_lights.clear();
    m_enabled_lights.clear();
    m_uniforms_dirty = true;
}

// Lights go to the shader in eye space, so that the lighting needs no world
// position of the vertex.
void TPlatformDevice::UploadLighting(const RProgram& u)
{
    // A program without the lighting uniform (the plain one has it compiled out) gets nothing.
    if (u.lighting < 0) return;
    glUniform1i(u.lighting, m_states.lighting);
    if (!m_states.lighting) return;
    const RMatrix& view = m_transforms[int(ETransform::View)];
    float normal[9];
    NormalMatrix(MatrixMultiply(m_transforms[int(ETransform::World)], view), normal);
    glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, normal);
    // The arrays are zeroed, so the unused slots and w of a directional light's position are 0.
    // The shader tells directional lights from point lights by that w.
    float pos[kMaxActiveLights * 4] = {}, colour[kMaxActiveLights * 3] = {}, atten[kMaxActiveLights * 4] = {};
    int32_t count = 0;
    // m_enabled_lights is ordered, so the lowest enabled indices fill the kMaxActiveLights slots
    // and the rest are left out.
    for (int32_t index : m_enabled_lights) {
        if (count == kMaxActiveLights) break;
        const RLight& light = m_lights[index];
        if (light.point) {
            // Only xyz of the transformed position is used; w is set to 1 to mark a point light.
            const RVector4 p = TransformPoint(light.position, view);
            pos[count * 4 + 0] = p.x, pos[count * 4 + 1] = p.y, pos[count * 4 + 2] = p.z,
                            pos[count * 4 + 3] = 1;
        } else {
            // Towards the light: against its direction, turned as the view turns.
            const auto& m = view.m;
            const RVector3 d = light.direction;
            // The direction is turned by the view's upper 3 × 3 only, as a row vector times the
            // matrix, so translation does not move it. It is then negated so that it points
            // towards the light.
            const RVector3 e = Normalised({d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0],
                                           d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
                                           d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2]});
            pos[count * 4 + 0] = -e.x, pos[count * 4 + 1] = -e.y, pos[count * 4 + 2] = -e.z;
        }
        colour[count * 3 + 0] = light.red, colour[count * 3 + 1] = light.green,
                           colour[count * 3 + 2] = light.blue;
        // The shader reads x as the range, beyond which a point light adds nothing, and y, z, w as
        // the constant, linear and quadratic attenuation.
        atten[count * 4 + 0] = light.range, atten[count * 4 + 1] = light.att0;
        atten[count * 4 + 2] = light.att1, atten[count * 4 + 3] = light.att2;
        ++count;
    }
    glUniform1i(u.light_count, count);
    glUniform4fv(u.light_pos, kMaxActiveLights, pos);
    glUniform3fv(u.light_colour, kMaxActiveLights, colour);
    glUniform4fv(u.light_atten, kMaxActiveLights, atten);
}

// count is a number of primitives, not vertices. LineList reads 2 × count vertices, LineStrip
// count + 1, TriangleList 3 × count, and strips and fans count + 2.
EPrimitive TPlatformDevice::AppendAsList(std::vector<RVertexN>& out, EPrimitive kind, int32_t count,
                                         const RVertexN* v)
{
    // With nothing to append, it still returns the list kind the input maps to, so callers get the
    // same answer either way.
    if (count < 1 || !v)
        return kind == EPrimitive::PointList   ? EPrimitive::PointList
               : kind <= EPrimitive::LineStrip ? EPrimitive::LineList
                                               : EPrimitive::TriangleList;
    switch (kind) {
        case EPrimitive::PointList:
            out.insert(out.end(), v, v + count);
            return EPrimitive::PointList;
        case EPrimitive::LineList:
            out.insert(out.end(), v, v + 2 * count);
            return EPrimitive::LineList;
        case EPrimitive::LineStrip:
            // Strip segment i joins vertices i and i + 1. For count 3 with v0..v3 the list is v0
            // v1, v1 v2, v2 v3.
            for (int32_t i = 0; i < count; ++i) out.insert(out.end(), {v[i], v[i + 1]});
            return EPrimitive::LineList;
        case EPrimitive::TriangleList:
            out.insert(out.end(), v, v + 3 * count);
            return EPrimitive::TriangleList;
        // For count 2 with v0..v3 the list is (v0, v1, v2) then (v1, v3, v2).
        case EPrimitive::TriangleStrip:
            // Every second triangle of a strip turns the other way; listing it as
            // (i, i + 2, i + 1) keeps its winding and its first vertex.
            for (int32_t i = 0; i < count; ++i)
                if (i % 2 == 0)
                    out.insert(out.end(), {v[i], v[i + 1], v[i + 2]});
                else
                    out.insert(out.end(), {v[i], v[i + 2], v[i + 1]});
            return EPrimitive::TriangleList;
        case EPrimitive::TriangleFan:
            // For count 2 with v0..v3 the list is (v0, v1, v2) then (v0, v2, v3).
            for (int32_t i = 0; i < count; ++i) out.insert(out.end(), {v[0], v[i + 1], v[i + 2]});
            return EPrimitive::TriangleList;
    }
    // Reached only for a value outside the enumerators.
    return EPrimitive::TriangleList;
}

void TPlatformDevice::DrawPrimitive(EPrimitive kind, int32_t count, const RVertexN* v)
{
    if (!m_context || count < 1 || !v) return;
    SyncAddress();
    // This is the same mapping AppendAsList returns. It is worked out here so the mode is set
    // before the vertices join m_batch3d.
    const EPrimitive list = kind == EPrimitive::PointList   ? EPrimitive::PointList
                            : kind <= EPrimitive::LineStrip ? EPrimitive::LineList
                                                            : EPrimitive::TriangleList;
    SetMode(ListMode(list), true);
    AppendAsList(m_batch3d, kind, count, v);
}

uint32_t TPlatformDevice::CreateMesh(const std::vector<RVertexN>& vertices)
{
    // An empty list makes no mesh, so 0 never names a mesh.
    if (!m_context || vertices.empty()) return 0;
    Flush();
    RMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    BindVertices3D(mesh.vao, mesh.vbo);
    // The mesh's VAO is still bound from BindVertices3D, so this fills the mesh's buffer. The
    // following lines then restore the 2D VAO and VBO that the batched drawing uses.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(RVertexN)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The buffer's name doubles as the mesh handle.
    m_meshes[mesh.vbo] = mesh;
    return mesh.vbo;
}

// Unknown handles, and calls without a context, are ignored.
void TPlatformDevice::FreeMesh(uint32_t id)
{
    auto it = m_meshes.find(id);
    if (!m_context || it == m_meshes.end()) return;
    // Any pending batch is sent before the buffers are deleted.
    Flush();
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteVertexArrays(1, &it->second.vao);
    m_meshes.erase(it);
}

void TPlatformDevice::DrawMesh(uint32_t id, EPrimitive list_kind, int32_t first, int32_t count)
{
    auto it = m_meshes.find(id);
    // A negative first, or a count below 1, draws nothing. The range within the mesh is not
    // checked here.
    if (!m_context || it == m_meshes.end() || count < 1 || first < 0) return;
    SyncAddress();
    // The pending batch is drawn before the mesh, so drawing order is kept. The mesh then draws at
    // once, with the current uniforms, instead of being batched.
    Flush();
    UseProgram(false);
    glBindVertexArray(it->second.vao);
    glDrawArrays(ListMode(list_kind), first, count);
    // The 2D VAO and VBO are rebound, as batched drawing expects them bound.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
}
