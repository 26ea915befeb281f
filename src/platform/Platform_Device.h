#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform_Image.h"
#include "platform/Platform_Math3D.h"

class TPlatformWindow;

// One vertex of everything drawn: position, colour 0xAARRGGBB and texture
// coordinates, 24 bytes.
struct RVertex {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};
static_assert(sizeof(RVertex) == 24);

// One vertex of 3D drawing: position, normal, colour 0xAARRGGBB and texture
// coordinates, 36 bytes.
struct RVertexN {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    uint32_t colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};
static_assert(sizeof(RVertexN) == 36);

// A light of the per-vertex lighting, in world coordinates. A directional
// light shines along `direction`; a point light shines from `position` up to
// `range`, weakened by 1 / (att0 + att1 × d + att2 × d²) at distance d.
// Colour components 0..1.
struct RLight {
    bool point = false;
    float red = 1, green = 1, blue = 1;
    RVector3 position;
    RVector3 direction{0, 0, 1};
    float range = 0, att0 = 0, att1 = 0, att2 = 0;
};

// A whole square texture drawn as a point sprite: its centre, colour and side
// in world units.
struct RSpritePoint {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0xFFFFFFFF;
    float side = 0;
};
static_assert(sizeof(RSpritePoint) == 20);

// Primitive kinds, numbered as the script's pr_* constants.
enum class EPrimitive : int32_t {
    PointList = 1,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan
};

enum class ETransform { World, View, Projection };

// Blend factors, numbered as the script's bm_* factor constants.
enum EBlendFactor : int32_t {
    kBlendZero = 1,
    kBlendOne,
    kBlendSrcColour,
    kBlendInvSrcColour,
    kBlendSrcAlpha,
    kBlendInvSrcAlpha,
    kBlendDestAlpha,
    kBlendInvDestAlpha,
    kBlendDestColour,
    kBlendInvDestColour,
    kBlendSrcAlphaSat,
};

// The remembered render states; each setter stores its value and applies it.
struct RRenderStates {
    bool culling = false;  // when on, triangles that appear counter-clockwise on screen are dropped
    int32_t src_blend = kBlendSrcAlpha;
    int32_t dest_blend = kBlendInvSrcAlpha;
    bool depth_test = false;
    bool alpha_test = false;  // when on, a pixel is kept only when its alpha byte exceeds alpha_ref
    int32_t alpha_ref = 0;
    bool fog = false;         // linear in the eye-space depth from fog_start to fog_end
    uint32_t fog_colour = 0;  // 0x00RRGGBB
    float fog_start = 0, fog_end = 0;
    bool interpolation = false;    // bilinear texture filtering, else nearest texel
    bool texture_modulate = true;  // texture × vertex colour, else the texture alone
    bool texture_repeat = false;   // wrap texture coordinates, else clamp
    bool lighting = false;         // per-vertex lighting by the enabled lights
    bool smooth = true;            // colours interpolated, else each triangle has its first vertex's
};

// The drawing device: OpenGL 3.3 core through libepoxy, with one shader pair
// standing in for the fixed-function stages the drawing code expects.
//
// Everything is drawn into an off-screen back buffer as large as the screen, of
// which the top-left drawing area is used; Present stretches that area into the
// window. Render targets (the back buffer and textures made as targets) store
// their rows top first, so viewports, captures and texture reads all use
// top-left coordinates, and pixel centres lie on whole coordinates as the
// drawing code assumes. Draw calls are collected into batches and sent when a
// state, texture, transform or target changes, or before pixels are read.
class TPlatformDevice {
  public:
    TPlatformDevice() = default;
    TPlatformDevice(const TPlatformDevice&) = delete;
    TPlatformDevice& operator=(const TPlatformDevice&) = delete;
    ~TPlatformDevice();

    // Makes the OpenGL context on `window`, the back buffer and the shader;
    // applies all render states. False with `error` saying what failed. The
    // device is released before its window is destroyed.
    bool Create(TPlatformWindow& window, int32_t area_w, int32_t area_h, bool vsync, std::string* error);
    void Release();
    bool Exists() const { return m_context != nullptr; }
    // Counts the devices created: what one device made (meshes) means nothing to the next.
    uint64_t Serial() const { return m_serial; }
    std::string Renderer() const;  // the OpenGL renderer and version, for logs

    // The drawing area: each side clipped to the back buffer; resets the viewport.
    void SetAreaSize(int32_t w, int32_t h);
    int32_t AreaWidth() const { return m_area_w; }
    int32_t AreaHeight() const { return m_area_h; }
    void SetVSync(bool on);

    const RRenderStates& States() const { return m_states; }
    void SetStates(const RRenderStates& states);  // all at once, as after a reset
    void SetCulling(bool on);
    void SetBlendFactors(int32_t src, int32_t dest);
    void SetDepthTest(bool on);
    void SetAlphaTest(bool on, int32_t ref);
    void SetFog(bool on, uint32_t colour, float start, float end);
    void SetInterpolation(bool on);
    void SetTextureBlending(bool modulate);
    void SetTextureRepeat(bool on);
    // Sets the texture address mode without changing the remembered repeat state.
    void ApplyTextureAddress(bool repeat);
    void SetLighting(bool on);
    void SetShading(bool smooth);

    // Lights by index. Enabling an index never defined defines a white light
    // shining along +z first. The lowest kMaxActiveLights enabled lights shine.
    static constexpr int32_t kMaxActiveLights = 8;
    void SetLight(int32_t index, const RLight& light);
    void EnableLight(int32_t index, bool on);
    bool LightEnabled(int32_t index) const;
    void ClearLights();

    void SetTransform(ETransform which, const RMatrix& matrix);
    const RMatrix& Transform(ETransform which) const { return m_transforms[int(which)]; }
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);  // in the current target, top-left origin
    // Clears the viewport of the current target.
    void Clear(uint32_t argb, bool colour = true, bool depth = true);

    // Texture sizes a picture of w × h needs: the next powers of two.
    static int32_t TextureSide(int32_t size);
    int32_t MaxTextureSize() const { return m_max_texture; }
    // A texture of exactly w × h with undefined contents, or 0. A render target
    // can also be drawn into (SetRenderTarget) and read back.
    uint32_t CreateTexture(int32_t w, int32_t h, bool render_target);
    // Copies w × h pixels (rows of w, top first, 0xAARRGGBB: a TBitmap32's
    // Pixels()) to (x, y) of the texture.
    bool FillTexture(uint32_t texture, int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* pixels);
    void FreeTexture(uint32_t texture);
    bool TextureExists(uint32_t texture) const { return m_textures.count(texture) != 0; }
    void BindTexture(uint32_t texture);  // 0 or an unknown handle: no texture
    // 0 for the back buffer. The viewport becomes the whole target.
    bool SetRenderTarget(uint32_t texture);
    uint32_t RenderTarget() const { return m_target; }
    // Reads a rectangle of a render-target texture (0: the back buffer), clipped to it.
    bool ReadPixels(uint32_t target, int32_t x, int32_t y, int32_t w, int32_t h, RPixelImage& out);
    // Copies a rectangle between render targets; nothing when it lies outside either.
    bool CopyRect(uint32_t dest, int32_t x, int32_t y, uint32_t source, int32_t sx, int32_t sy, int32_t w,
                  int32_t h);

    // Draws `count` primitives of `kind` from `vertices` with the current state.
    void DrawPrimitive(EPrimitive kind, int32_t count, const RVertex* vertices);
    // Draws `count` primitives of `kind` with normals (3D drawing).
    void DrawPrimitive(EPrimitive kind, int32_t count, const RVertexN* vertices);
    // Appends `count` primitives of `kind` to `out` as a list of the same
    // drawing (points, lines or triangles, winding kept) and returns the list's kind.
    static EPrimitive AppendAsList(std::vector<RVertexN>& out, EPrimitive kind, int32_t count,
                                   const RVertexN* vertices);
    // Vertex lists kept by the device and drawn again without uploading them;
    // 0 when one cannot be made.
    uint32_t CreateMesh(const std::vector<RVertexN>& vertices);
    void FreeMesh(uint32_t mesh);
    bool MeshExists(uint32_t mesh) const { return m_meshes.count(mesh) != 0; }
    // Draws `count` vertices from `first` of a mesh as a list of `list_kind`
    // (PointList, LineList or TriangleList).
    void DrawMesh(uint32_t mesh, EPrimitive list_kind, int32_t first, int32_t count);

    // Draws a textured quad given as a fan: top-left, top-right, bottom-right,
    // bottom-left. A whole square texture drawn upright, one texel a pixel, in
    // one colour and wholly inside the viewport goes out as one point sprite,
    // which a software rasteriser sets up and shades once instead of as two
    // triangles; it covers the same pixels with the same texels.
    void DrawQuad(const RVertex quad[4]);

    // Fills the window with `margin` (0x00RRGGBB), stretches the drawing area
    // into (x, y, w, h) of the client area and shows the frame. The back buffer
    // keeps its contents.
    void Present(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t margin);
    // The drawing area's pixels (x, y, w, h) clipped to it, alpha 255; false for an empty rectangle.
    bool Capture(int32_t x, int32_t y, int32_t w, int32_t h, RPixelImage& out);

  private:
    // The shader programs: every render state in uniforms; a texture times the
    // diffuse colour only; the same for point sprites.
    enum EProgram { kFullProgram, kFlatProgram, kPlainProgram, kSpriteProgram, kProgramCount };
    struct RProgram {
        uint32_t id = 0;
        int32_t world_view = -1, projection = -1, pixel = -1, textured = -1, modulate = -1, alpha_test = -1,
                alpha_ref = -1, fog = -1, fog_colour = -1, fog_range = -1, point_scale = -1, lighting = -1,
                light_count = -1, normal_matrix = -1, light_pos = -1, light_colour = -1, light_atten = -1;
    };
    struct RMesh {
        uint32_t vao = 0, vbo = 0;
    };
    struct RTexture {
        int32_t w = 0, h = 0;
        uint32_t framebuffer = 0;  // render targets only
    };

    void Flush();
    void Upload(uint32_t target, size_t& capacity, const void* data, size_t bytes);
    uint32_t AppendTriangleVertices(const RVertex* v, int32_t count);
    void UseProgram(bool sprites);
    void UploadLighting(const RProgram& program);
    void BindVertices3D(uint32_t vao, uint32_t vbo);
    void ApplyAllStates();
    void ApplyBlend();
    void ApplySampler();
    void SyncAddress();
    void ApplyColourMask();
    void SetMode(uint32_t gl_mode, bool three_d = false);
    bool LinkProgram(EProgram kind, RProgram& program, std::string* error);
    bool PlainState() const;
    bool AsSpritePoint(const RVertex quad[4], RSpritePoint& point);
    void UpdateScreenMapping();
    bool TargetSize(uint32_t target, int32_t& w, int32_t& h, uint32_t& framebuffer) const;

    TPlatformWindow* m_window = nullptr;
    uint64_t m_serial = 0;
    void* m_context = nullptr;
    bool m_offscreen = false;  // a head-less video driver: presenting shows nothing
    int32_t m_area_w = 0, m_area_h = 0;
    int32_t m_back_w = 0, m_back_h = 0;
    uint32_t m_back_fbo = 0, m_back_colour = 0, m_back_depth = 0;
    RProgram m_programs[kProgramCount];
    int32_t m_current_program = kFullProgram;
    uint32_t m_vao = 0, m_vbo = 0, m_sampler = 0;
    uint32_t m_sprite_vao = 0, m_sprite_vbo = 0;
    float m_max_point_size = 1;
    // World to pixel mapping of the current transforms and viewport, when it is
    // an upright scaling alike in x and y (pixels per unit; 0 otherwise).
    bool m_mapping_dirty = true;
    float m_point_scale = 0;
    RMatrix m_world_to_clip = MatrixIdentity();
    int32_t m_max_texture = 0;
    RRenderStates m_states;
    RMatrix m_transforms[3] = {MatrixIdentity(), MatrixIdentity(), MatrixIdentity()};
    int32_t m_viewport[4] = {0, 0, 0, 0};
    uint32_t m_target = 0;
    uint32_t m_bound_texture = 0;
    std::unordered_map<uint32_t, RTexture> m_textures;
    uint32_t m_batch_mode = 0;
    bool m_batch_3d = false;                             // the batch is m_batch3d
    bool m_wrap_wanted = false, m_wrap_applied = false;  // texture address: repeat, else clamp
    std::vector<RVertexN> m_batch3d;
    uint32_t m_vao3d = 0, m_vbo3d = 0;
    std::unordered_map<uint32_t, RMesh> m_meshes;
    std::map<int32_t, RLight> m_lights;
    std::set<int32_t> m_enabled_lights;
    std::vector<RVertex> m_batch;
    std::vector<uint32_t> m_indices;  // of m_batch, for a batch of triangles
    uint32_t m_ibo = 0;
    size_t m_vbo_size = 0, m_ibo_size = 0;  // storage of m_vbo and m_ibo
    std::vector<RSpritePoint> m_sprites;
    bool m_uniforms_dirty = true;
};
