/*
 * Turns an OpenGL 3.3 core context into a drawing device with fixed render states. Draw calls only
 * append to a batch, of 2D vertices with triangle indices, of point sprites, or of 3D vertices,
 * and Flush sends it whenever a state, texture, mode, transform or target is about to change.
 * Drawing lands in an offscreen back buffer or in texture render targets kept in m_textures;
 * Present copies the back buffer's drawing area into the window. UseProgram picks a shader program
 * from the states and sends uniforms only after a dirty flag was set.
 */
#include "platform/Platform_Device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/Platform_Device_Shaders.h"
#include "platform/Platform_Window.h"

namespace {

// The batch mode of point sprites; every other batch is an OpenGL primitive mode.
constexpr uint32_t kSpriteBatch = 0xFFFF;

// Returns the shader's name, or 0 with the driver's log in `error` when compiling fails; the
// failed shader is deleted.
GLuint CompileShader(GLenum kind, const char* source, std::string* error)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is cut at 1023 characters; the zeroed buffer keeps it terminated.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Maps the device's blend constants onto OpenGL's; an unknown pair ends up as GL_ONE, GL_ZERO,
// which writes the source unblended.
GLenum BlendFactor(int32_t factor, bool source)
{
    switch (factor) {
        case kBlendZero:
            return GL_ZERO;
        case kBlendOne:
            return GL_ONE;
        case kBlendSrcColour:
            return GL_SRC_COLOR;
        case kBlendInvSrcColour:
            return GL_ONE_MINUS_SRC_COLOR;
        case kBlendSrcAlpha:
            return GL_SRC_ALPHA;
        case kBlendInvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case kBlendDestAlpha:
            return GL_DST_ALPHA;
        case kBlendInvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case kBlendDestColour:
            return GL_DST_COLOR;
        case kBlendInvDestColour:
            return GL_ONE_MINUS_DST_COLOR;
        case kBlendSrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return source ? GL_ONE : GL_ZERO;  // the device's own defaults for an unknown factor
    }
}

// Errors stay queued until read: drop earlier ones before a call whose own result matters.
void ClearErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Splits 0xAARRGGBB into red, green, blue and alpha in 0..1: 0x80FF0000 gives 1, 0, 0 and about
// 0.502.
void ColourComponents(uint32_t argb, float out[4])
{
    out[0] = float(argb >> 16 & 0xFF) / 255.0f;
    out[1] = float(argb >> 8 & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

}  // namespace

TPlatformDevice::~TPlatformDevice()
{
    Release();
}

// The plain and flat programs are the general shaders with a define put after the version line;
// the sprite program has shaders of its own.
bool TPlatformDevice::LinkProgram(EProgram kind, RProgram& program, std::string* error)
{
    const std::string defines = std::string("#version 330 core\n") +
                                (kind == kPlainProgram ? "#define PLAIN\n" : "") +
                                (kind == kFlatProgram ? "#define FLAT\n" : "");
    const std::string fragment =
        kind == kSpriteProgram ? std::string(kSpriteFragmentShader) : defines + kFragmentShader;
    const std::string vertex =
        kind == kSpriteProgram ? std::string(kSpriteVertexShader) : defines + kVertexShader;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex.c_str(), error);
    // The fragment shader is compiled only when the vertex shader compiled, so `error` holds the
    // first failure.
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragment.c_str(), error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    glLinkProgram(program.id);
    // Once linked, the program keeps what it needs; deleting the shaders here only frees them
    // together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    // The failed program's name stays in program.id, and the Release that Create calls then
    // deletes it.
    if (!linked) {
        if (error) *error = "shader program does not link";
        return false;
    }
    // The program must be in use for glUniform1i below to set its sampler.
    glUseProgram(program.id);
    // Uniforms a program lacks get location -1, which glUniform ignores.
    auto where = [&program](const char* name) { return glGetUniformLocation(program.id, name); };
    program.world_view = where("u_world_view");
    program.projection = where("u_projection");
    program.pixel = where("u_pixel");
    program.textured = where("u_textured");
    program.modulate = where("u_modulate");
    program.alpha_test = where("u_alpha_test");
    program.alpha_ref = where("u_alpha_ref");
    program.fog = where("u_fog");
    program.fog_colour = where("u_fog_colour");
    program.fog_range = where("u_fog_range");
    program.point_scale = where("u_point_scale");
    program.lighting = where("u_lighting");
    program.light_count = where("u_light_count");
    program.normal_matrix = where("u_normal_matrix");
    program.light_pos = where("u_light_pos");
    program.light_colour = where("u_light_colour");
    program.light_atten = where("u_light_atten");
    // Every program samples texture unit 0, where BindTexture binds and the device's sampler
    // object is bound.
    glUniform1i(where("u_texture"), 0);
    return true;
}

bool TPlatformDevice::Create(TPlatformWindow& window, int32_t area_w, int32_t area_h, bool vsync,
                             std::string* error)
{
    // Create can be called again: it first releases everything of the previous context.
    Release();
    if (!window.Exists()) {
        if (error) *error = "no window for the device";
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window.Handle());
    if (!context) {
        if (error) *error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    m_context = context;
    m_window = &window;
    // Each context made gets a serial not used before, counted over all devices.
    static uint64_t serials = 0;
    m_serial = ++serials;
    const char* driver = SDL_GetCurrentVideoDriver();
    // On drivers that show nothing, Present stops after flushing.
    m_offscreen = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
    // libepoxy reports the version as major times ten plus minor, so 33 means 3.3.
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is not available: " + Renderer();
        Release();
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_max_texture);

    for (int32_t i = 0; i < kProgramCount; ++i) {
        if (!LinkProgram(EProgram(i), m_programs[i], error)) {
            Release();
            return false;
        }
    }
    // The record must match the program bound here, as UseProgram only switches when the wanted
    // one differs.
    m_current_program = kFullProgram;
    glUseProgram(m_programs[kFullProgram].id);
    // Lets the sprite vertex shader set each point's size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Point rows run top first in every target, as the picture's rows do.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    GLfloat point_range[2] = {1, 1};
    glGetFloatv(GL_POINT_SIZE_RANGE, point_range);
    // The largest point size caps which squares AsSpritePoint turns into points.
    m_max_point_size = point_range[1];

    // Sprite layout: position, colour as four normalised bytes, and side length, following
    // RSpritePoint.
    glGenVertexArrays(1, &m_sprite_vao);
    glBindVertexArray(m_sprite_vao);
    glGenBuffers(1, &m_sprite_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_sprite_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RSpritePoint),
                          reinterpret_cast<void*>(offsetof(RSpritePoint, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RSpritePoint),
                          reinterpret_cast<void*>(offsetof(RSpritePoint, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(RSpritePoint),
                          reinterpret_cast<void*>(offsetof(RSpritePoint, side)));

    // The main arrays: position, colour as normalised bytes, and texture coordinates of RVertex.
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RVertex),
                          reinterpret_cast<void*>(offsetof(RVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RVertex),
                          reinterpret_cast<void*>(offsetof(RVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RVertex),
                          reinterpret_cast<void*>(offsetof(RVertex, u)));
    // Bound while m_vao is bound, the index buffer becomes part of that vertex array's state and
    // needs no rebinding at each flush.
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glGenVertexArrays(1, &m_vao3d);
    glGenBuffers(1, &m_vbo3d);
    BindVertices3D(m_vao3d, m_vbo3d);
    // Whatever BindVertices3D left bound, the main vertex array and buffer are put back, as every
    // flush returns to them.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glGenSamplers(1, &m_sampler);
    // Bound to unit 0, the sampler's filter and wrap modes override those of any texture bound
    // there.
    glBindSampler(0, m_sampler);

    // The back buffer is as large as the screen (or the area, when that is larger).
    // It behaves as if it had no alpha channel, like a display-format buffer: its
    // alpha is kept at 1 (see ApplyColourMask), so blending reads an opaque
    // destination. It is stored as 8-bit BGRA, the layout of a true-colour window,
    // so that presenting is a plain copy rather than a textured draw of every pixel.
    m_back_w = std::min(std::max({TPlatformWindow::ScreenWidth(), area_w, 1}), m_max_texture);
    // Example: a 1920 × 1080 screen and a 640 × 480 area give a 1920 × 1080 back buffer, unless
    // the largest texture side is smaller.
    m_back_h = std::min(std::max({TPlatformWindow::ScreenHeight(), area_h, 1}), m_max_texture);
    glGenFramebuffers(1, &m_back_fbo);
    glGenTextures(1, &m_back_colour);
    glBindTexture(GL_TEXTURE_2D, m_back_colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_back_w, m_back_h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // With a single level the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &m_back_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_back_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_back_w, m_back_h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_back_colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_back_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "cannot create the back buffer";
        Release();
        return false;
    }
    // The back buffer's framebuffer is still bound from above, so target 0 is the current target.
    m_target = 0;
    SetVSync(vsync);
    // Rows of 32-bit pixels are always 4-byte aligned, so uploads and reads need no row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glEnable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // With target 0, this also sets the viewport to the area.
    SetAreaSize(area_w, area_h);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    // The clear runs before ApplyColourMask turns alpha writes off, so the back buffer starts with
    // alpha 1.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyColourMask();
    ApplyAllStates();
    return true;
}

void TPlatformDevice::Release()
{
    if (!m_context) return;
    // Objects can only be deleted through a current context; without the window
    // they go with the context itself.
    if (m_window && m_window->Exists() &&
        SDL_GL_MakeCurrent(m_window->Handle(), static_cast<SDL_GLContext>(m_context)) == 0) {
        for (auto& [id, t] : m_textures) {
            if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
            glDeleteTextures(1, &id);
        }
        if (m_back_fbo) glDeleteFramebuffers(1, &m_back_fbo);
        if (m_back_colour) glDeleteTextures(1, &m_back_colour);
        if (m_back_depth) glDeleteRenderbuffers(1, &m_back_depth);
        if (m_sampler) glDeleteSamplers(1, &m_sampler);
        if (m_vbo) glDeleteBuffers(1, &m_vbo);
        if (m_vao) glDeleteVertexArrays(1, &m_vao);
        if (m_ibo) glDeleteBuffers(1, &m_ibo);
        if (m_sprite_vbo) glDeleteBuffers(1, &m_sprite_vbo);
        if (m_sprite_vao) glDeleteVertexArrays(1, &m_sprite_vao);
        if (m_vbo3d) glDeleteBuffers(1, &m_vbo3d);
        if (m_vao3d) glDeleteVertexArrays(1, &m_vao3d);
        for (auto& [id, mesh] : m_meshes) {
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteVertexArrays(1, &mesh.vao);
        }
        for (RProgram& program : m_programs)
            if (program.id) glDeleteProgram(program.id);
    }
    // The bookkeeping is emptied even when the context could not be made current; the objects then
    // go with the context.
    m_textures.clear();
    m_back_fbo = m_back_colour = m_back_depth = m_sampler = m_vbo = m_vao = m_sprite_vbo = m_sprite_vao = 0;
    m_vao3d = m_vbo3d = m_ibo = 0;
    m_vbo_size = m_ibo_size = 0;
    m_meshes.clear();
    m_batch3d.clear();
    m_batch_3d = false;
    for (RProgram& program : m_programs) program = RProgram{};
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
    m_window = nullptr;
    m_batch.clear();
    m_indices.clear();
    m_sprites.clear();
    m_batch_mode = 0;
    m_target = m_bound_texture = 0;
}

std::string TPlatformDevice::Renderer() const
{
    // Without a context there is nothing to ask; a string the driver does not give reads "?".
    if (!m_context) return "";
    auto text = [](GLenum what) {
        const GLubyte* s = glGetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);
}

void TPlatformDevice::SetAreaSize(int32_t w, int32_t h)
{
    // The area is clamped to the back buffer: 4000 × 300 on a 1920 × 1080 buffer gives 1920 × 300,
    // and 0 gives 1.
    m_area_w = std::clamp(w, 1, std::max(m_back_w, 1));
    m_area_h = std::clamp(h, 1, std::max(m_back_h, 1));
    // A texture target keeps its own viewport.
    if (m_target == 0) SetViewport(0, 0, m_area_w, m_area_h);
}

void TPlatformDevice::SetVSync(bool on)
{
    if (m_context) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// Every setter sends the batch before it changes a state: the batch was
// collected to be drawn with the states as they were.
void TPlatformDevice::SetStates(const RRenderStates& states)
{
    Flush();
    m_states = states;
    ApplyAllStates();
}

void TPlatformDevice::ApplyAllStates()
{
    // Sends culling, blending, depth test and sampler to OpenGL; the states kept as uniforms go
    // out on the next UseProgram.
    if (!m_context) return;
    Flush();
    if (m_states.culling)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    ApplyBlend();
    if (m_states.depth_test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    ApplySampler();
    m_uniforms_dirty = true;
}

void TPlatformDevice::ApplyBlend()
{
    glBlendFunc(BlendFactor(m_states.src_blend, true), BlendFactor(m_states.dest_blend, false));
}

void TPlatformDevice::ApplySampler()
{
    GLint filter = m_states.interpolation ? GL_LINEAR : GL_NEAREST;
    GLint wrap = m_states.texture_repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, wrap);
    // A full sampler update also settles any pending address mode.
    m_wrap_wanted = m_wrap_applied = m_states.texture_repeat;
}

// The address mode is applied when something is drawn with it, so that
// switching it on and back for each solid does not end the batch every time.
void TPlatformDevice::SyncAddress()
{
    // Nothing to do when the wanted and applied address modes agree.
    if (m_wrap_wanted == m_wrap_applied || !m_context) return;
    Flush();
    const GLint wrap = m_wrap_wanted ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, wrap);
    m_wrap_applied = m_wrap_wanted;
}

void TPlatformDevice::SetCulling(bool on)
{
    Flush();
    m_states.culling = on;
    ApplyAllStates();
}

// Without a context the factors are only stored; Create applies them through ApplyAllStates.
void TPlatformDevice::SetBlendFactors(int32_t src, int32_t dest)
{
    m_states.src_blend = src;
    m_states.dest_blend = dest;
    if (!m_context) return;
    Flush();
    ApplyBlend();
}

void TPlatformDevice::SetDepthTest(bool on)
{
    Flush();
    m_states.depth_test = on;
    ApplyAllStates();
}

void TPlatformDevice::SetAlphaTest(bool on, int32_t ref)
{
    // Alpha test and fog are shader uniforms, so no OpenGL state changes: marking them dirty is
    // enough.
    Flush();
    m_states.alpha_test = on;
    m_states.alpha_ref = ref;
    m_uniforms_dirty = true;
}

void TPlatformDevice::SetFog(bool on, uint32_t colour, float start, float end)
{
    Flush();
    m_states.fog = on;
    m_states.fog_colour = colour;
    m_states.fog_start = start;
    m_states.fog_end = end;
    m_uniforms_dirty = true;
}

void TPlatformDevice::SetInterpolation(bool on)
{
    // Stored even without a context, so ApplyAllStates in Create picks it up.
    m_states.interpolation = on;
    if (!m_context) return;
    Flush();
    ApplySampler();
}

void TPlatformDevice::SetTextureBlending(bool modulate)
{
    Flush();
    m_states.texture_modulate = modulate;
    m_uniforms_dirty = true;
}

void TPlatformDevice::SetTextureRepeat(bool on)
{
    // Neither this nor ApplyTextureAddress flushes; SyncAddress does at the next draw, and only
    // when the mode really changed.
    m_states.texture_repeat = on;
    m_wrap_wanted = on;
}

void TPlatformDevice::ApplyTextureAddress(bool repeat)
{
    // Only the pending mode changes, not m_states, so the next ApplySampler goes back to the
    // states' mode.
    m_wrap_wanted = repeat;
}

void TPlatformDevice::SetTransform(ETransform which, const RMatrix& matrix)
{
    Flush();
    m_transforms[int(which)] = matrix;
    m_uniforms_dirty = true;
    // The mapping to screen pixels depends on the transforms, so the point scale is worked out
    // again.
    m_mapping_dirty = true;
}

void TPlatformDevice::SetViewport(int32_t x, int32_t y, int32_t w, int32_t h)
{
    Flush();
    m_viewport[0] = x;
    m_viewport[1] = y;
    // At least 1 wide and high, since UseProgram sends the reciprocal of both.
    m_viewport[2] = std::max(w, 1);
    m_viewport[3] = std::max(h, 1);
    if (m_context) glViewport(x, y, m_viewport[2], m_viewport[3]);
    m_uniforms_dirty = true;
    m_mapping_dirty = true;
}

void TPlatformDevice::Clear(uint32_t argb, bool colour, bool depth)
{
    int32_t tw, th;
    uint32_t framebuffer;
    // An unknown target, or a texture that is no render target, is not cleared.
    if (!m_context || !TargetSize(m_target, tw, th, framebuffer)) return;
    Flush();
    float c[4];
    ColourComponents(argb, c);
    if (m_target == 0) {
        // The back buffer stays opaque; its part outside the drawing area is never
        // shown or read, so clearing the whole area clears the whole buffer.
        c[3] = 1;
        tw = m_area_w;
        th = m_area_h;
        // Alpha writes are opened for this clear so the back buffer's alpha becomes 1;
        // ApplyColourMask closes them again at the end.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glClearColor(c[0], c[1], c[2], c[3]);
    // A software rasteriser clears whole buffers tile by tile but clears a
    // scissored part by drawing it, which costs as much as a picture of its size.
    const bool whole = m_viewport[0] <= 0 && m_viewport[1] <= 0 && m_viewport[0] + m_viewport[2] >= tw &&
                       m_viewport[1] + m_viewport[3] >= th;
    // Example: a viewport of 0, 0, 640, 480 on a 640 × 480 area clears whole; one of 10, 10, 100,
    // 100 is scissored to itself.
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    }
    // glClear obeys the depth write mask, so it is opened for the clear.
    glDepthMask(GL_TRUE);
    glClear((colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    if (!whole) glDisable(GL_SCISSOR_TEST);
    ApplyColourMask();
}

void TPlatformDevice::ApplyColourMask()
{
    // Nothing drawn changes the back buffer's alpha; render-target textures keep theirs.
    const GLboolean alpha = m_target == 0 ? GL_FALSE : GL_TRUE;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha);
}

// The smallest power of two at least `size`, stopping at 2^30: 100 gives 128, and 0 or 1 gives 1.
int32_t TPlatformDevice::TextureSide(int32_t size)
{
    int32_t side = 1;
    while (side < size && side < (1 << 30)) side <<= 1;
    return side;
}

uint32_t TPlatformDevice::CreateTexture(int32_t w, int32_t h, bool render_target)
{
    // Returns the texture's OpenGL name, or 0 when the size is out of range or creation fails.
    if (!m_context || w < 1 || h < 1 || w > m_max_texture || h > m_max_texture) return 0;
    Flush();
    // Clearing old errors lets the check below report only this allocation.
    ClearErrors();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    RTexture t{w, h, 0};
    bool ok = glGetError() == GL_NO_ERROR;
    if (ok && render_target) {
        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        int32_t tw, th;
        uint32_t current = 0;
        // The current target's framebuffer is bound again, as making the render target rebound it.
        TargetSize(m_target, tw, th, current);
        glBindFramebuffer(GL_FRAMEBUFFER, current);
    }
    // The texture bound for drawing is put back.
    glBindTexture(GL_TEXTURE_2D, m_bound_texture);
    if (!ok) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &id);
        return 0;
    }
    m_textures[id] = t;
    return id;
}

bool TPlatformDevice::FillTexture(uint32_t texture, int32_t x, int32_t y, int32_t w, int32_t h,
                                  const uint32_t* pixels)
{
    auto it = m_textures.find(texture);
    // The sums are taken in 64 bits so a large x plus w cannot wrap past the check.
    if (!m_context || it == m_textures.end() || !pixels || w < 1 || h < 1 || x < 0 || y < 0 ||
        x + int64_t(w) > it->second.w || y + int64_t(h) > it->second.h)
        return false;
    Flush();
    ClearErrors();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, m_bound_texture);
    // Errors were cleared before the upload, so this result is the upload's alone.
    return glGetError() == GL_NO_ERROR;
}

void TPlatformDevice::FreeTexture(uint32_t texture)
{
    auto it = m_textures.find(texture);
    if (!m_context || it == m_textures.end()) return;
    Flush();
    // The texture stops being the target and the bound texture before it is deleted, so no state
    // keeps its freed name.
    if (m_target == texture) SetRenderTarget(0);
    if (m_bound_texture == texture) BindTexture(0);
    if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
    glDeleteTextures(1, &texture);
    m_textures.erase(it);
}

void TPlatformDevice::BindTexture(uint32_t texture)
{
    // An id the device did not create binds no texture, which draws untextured.
    if (!m_textures.count(texture)) texture = 0;
    if (texture == m_bound_texture) return;
    Flush();
    m_bound_texture = texture;
    if (m_context) glBindTexture(GL_TEXTURE_2D, texture);
    m_uniforms_dirty = true;
}

// Target 0 is the back buffer; a texture counts only when it was created as a render target.
bool TPlatformDevice::TargetSize(uint32_t target, int32_t& w, int32_t& h, uint32_t& framebuffer) const
{
    if (target == 0) {
        w = m_back_w;
        h = m_back_h;
        framebuffer = m_back_fbo;
        return true;
    }
    auto it = m_textures.find(target);
    if (it == m_textures.end() || !it->second.framebuffer) return false;
    w = it->second.w;
    h = it->second.h;
    framebuffer = it->second.framebuffer;
    return true;
}

bool TPlatformDevice::SetRenderTarget(uint32_t texture)
{
    int32_t w, h;
    uint32_t framebuffer;
    // A texture without a framebuffer, or an unknown id, is refused and the target stays.
    if (!m_context || !TargetSize(texture, w, h, framebuffer)) return false;
    Flush();
    m_target = texture;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    ApplyColourMask();
    // The back buffer's viewport covers only the drawing area, a texture's the whole texture.
    if (texture == 0)
        SetViewport(0, 0, m_area_w, m_area_h);
    else
        SetViewport(0, 0, w, h);
    return true;
}

bool TPlatformDevice::ReadPixels(uint32_t target, int32_t x, int32_t y, int32_t w, int32_t h,
                                 RPixelImage& out)
{
    // `out` is emptied first, so it stays empty after every failure before the read.
    out = {};
    int32_t tw, th;
    uint32_t framebuffer;
    if (!m_context || !TargetSize(target, tw, th, framebuffer)) return false;
    // Only the drawing area of the back buffer can be read.
    if (target == 0) tw = m_area_w, th = m_area_h;
    int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The rectangle is clipped to the target: x = -10 and w = 50 on a 640-wide area read columns 0
    // to 39, 40 wide.
    int64_t x1 = std::min<int64_t>(int64_t(x) + w, tw), y1 = std::min<int64_t>(int64_t(y) + h, th);
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    Flush();
    ClearErrors();
    out.width = int32_t(x1 - x0);
    out.height = int32_t(y1 - y0);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(int(x0), int(y0), out.width, out.height, GL_BGRA, GL_UNSIGNED_BYTE, out.pixels.data());
    uint32_t current = 0;
    TargetSize(m_target, tw, th, current);
    // The read framebuffer goes back to the current target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, current);
    return glGetError() == GL_NO_ERROR;
}

bool TPlatformDevice::CopyRect(uint32_t dest, int32_t x, int32_t y, uint32_t source, int32_t sx, int32_t sy,
                               int32_t w, int32_t h)
{
    int32_t dw, dh, sw, shh;
    uint32_t dest_fb, source_fb;
    if (!m_context || !TargetSize(dest, dw, dh, dest_fb) || !TargetSize(source, sw, shh, source_fb))
        return false;
    // No clipping here: both rectangles must lie wholly inside their targets or nothing is copied.
    if (x < 0 || y < 0 || sx < 0 || sy < 0 || w < 1 || h < 1 || int64_t(x) + w > dw || int64_t(y) + h > dh ||
        int64_t(sx) + w > sw || int64_t(sy) + h > shh)
        return false;
    Flush();
    ClearErrors();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source_fb);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest_fb);
    glBlitFramebuffer(sx, sy, sx + w, sy + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    uint32_t current = 0;
    TargetSize(m_target, dw, dh, current);
    // Binding GL_FRAMEBUFFER sets both the read and the draw binding back to the current target.
    glBindFramebuffer(GL_FRAMEBUFFER, current);
    return glGetError() == GL_NO_ERROR;
}

void TPlatformDevice::SetMode(uint32_t gl_mode, bool three_d)
{
    // A change of mode, or between the 2D and 3D batch, sends what was batched so far.
    if (m_batch_mode != gl_mode || m_batch_3d != three_d) Flush();
    m_batch_mode = gl_mode;
    m_batch_3d = three_d;
}

void TPlatformDevice::DrawPrimitive(EPrimitive kind, int32_t count, const RVertex* v)
{
    if (!m_context || count < 1 || !v) return;
    SyncAddress();
    switch (kind) {
        case EPrimitive::PointList:
            SetMode(GL_POINTS);
            m_batch.insert(m_batch.end(), v, v + count);
            break;
        case EPrimitive::LineList:
            SetMode(GL_LINES);
            m_batch.insert(m_batch.end(), v, v + 2 * count);
            break;
        case EPrimitive::LineStrip:
            SetMode(GL_LINES);
            // Each strip segment becomes its own pair of vertices, so strips share the line batch
            // with line lists.
            for (int32_t i = 0; i < count; ++i) m_batch.insert(m_batch.end(), {v[i], v[i + 1]});
            break;
        case EPrimitive::TriangleList: {
            const uint32_t base = AppendTriangleVertices(v, 3 * count);
            for (uint32_t i = 0; i < uint32_t(3 * count); ++i) m_indices.push_back(base + i);
            break;
        }
        case EPrimitive::TriangleStrip: {
            const uint32_t base = AppendTriangleVertices(v, count + 2);
            // Every second triangle of a strip is listed the other way round to keep its winding.
            for (uint32_t i = 0; i < uint32_t(count); ++i)
                if (i % 2 == 0)
                    m_indices.insert(m_indices.end(), {base + i, base + i + 1, base + i + 2});
                else
                    m_indices.insert(m_indices.end(), {base + i + 1, base + i, base + i + 2});
            break;
        }
        case EPrimitive::TriangleFan: {
            const uint32_t base = AppendTriangleVertices(v, count + 2);
            // Example with count 2, as DrawQuad uses it: base+0, 1, 2 and base+0, 2, 3.
            for (uint32_t i = 0; i < uint32_t(count); ++i)
                m_indices.insert(m_indices.end(), {base, base + i + 1, base + i + 2});
            break;
        }
    }
}

// Triangles are batched as vertices and indices into them, so a vertex that
// several triangles share is sent and shaded once; the triangles and the
// order of their corners are those of the list expansion.
uint32_t TPlatformDevice::AppendTriangleVertices(const RVertex* v, int32_t count)
{
    // The mode is set before the size is read: a mode change flushes, and the base must index the
    // batch left after that.
    SetMode(GL_TRIANGLES);
    const auto base = uint32_t(m_batch.size());
    m_batch.insert(m_batch.end(), v, v + count);
    return base;
}

bool TPlatformDevice::PlainState() const
{
    // The plain program serves textured, modulated, smooth drawing without alpha test, fog or
    // lighting.
    return m_bound_texture != 0 && m_states.texture_modulate && !m_states.alpha_test && !m_states.fog &&
           !m_states.lighting && m_states.smooth;
}

void TPlatformDevice::UpdateScreenMapping()
{
    m_mapping_dirty = false;
    // The scale stays 0, which turns no square into a point, unless the transforms map flat onto
    // the screen.
    m_point_scale = 0;
    RMatrix world_view =
        MatrixMultiply(m_transforms[int(ETransform::World)], m_transforms[int(ETransform::View)]);
    m_world_to_clip = MatrixMultiply(world_view, m_transforms[int(ETransform::Projection)]);
    const auto& m = m_world_to_clip.m;
    // Row vectors: column 3 gives w, which must stay 1 for a flat mapping.
    if (m[0][3] != 0 || m[1][3] != 0 || m[2][3] != 0 || m[3][3] != 1 || m[0][1] != 0 || m[1][0] != 0) return;
    // sy carries a minus since screen rows grow downward; an x scale of 2/640 on a 640-wide
    // viewport gives 1 pixel per unit.
    const float sx = m[0][0] * float(m_viewport[2]) / 2, sy = -m[1][1] * float(m_viewport[3]) / 2;
    // Points are square, so the x and y scales must agree within a millionth.
    if (!(sx > 0) || std::fabs(sx - sy) > sx * 1e-6f) return;
    m_point_scale = sx;
}

bool TPlatformDevice::AsSpritePoint(const RVertex q[4], RSpritePoint& point)
{
    // Only quads in the plain state qualify, and none while culling is on.
    if (!PlainState() || m_states.culling) return false;
    // An upright square, left to right and top to bottom, of one colour and depth.
    const float side = q[1].x - q[0].x;
    if (!(side > 0) || q[3].y - q[0].y != side || q[1].y != q[0].y || q[2].x != q[1].x || q[2].y != q[3].y ||
        q[3].x != q[0].x)
        return false;
    if (q[1].colour != q[0].colour || q[2].colour != q[0].colour || q[3].colour != q[0].colour) return false;
    if (q[1].z != q[0].z || q[2].z != q[0].z || q[3].z != q[0].z) return false;
    if (q[1].u != q[2].u || q[3].u != q[0].u || q[1].v != q[0].v || q[2].v != q[3].v) return false;
    // The whole texture, one texel a pixel: there a point's texture coordinates
    // round exactly as the triangles' do, even where a pixel centre falls on a
    // texel edge. Scaled or part pictures stay triangles.
    if (q[0].u != 0 || q[0].v != 0 || q[1].u != 1 || q[3].v != 1) return false;
    if (m_mapping_dirty) UpdateScreenMapping();
    // Example: a side of 32 units at scale 1 is 32 pixels, and the bound texture must then be
    // exactly 32 × 32.
    const float pixels = side * m_point_scale;
    const auto texture = m_textures.find(m_bound_texture);
    if (texture == m_textures.end() || pixels != float(texture->second.w) ||
        pixels != float(texture->second.h) || pixels > m_max_point_size)
        return false;
    // A point is dropped whole when its centre leaves the view volume, so only
    // squares wholly inside the viewport go out as points.
    const auto& m = m_world_to_clip.m;
    // Pixel edges in the viewport, with the half-pixel shift of the vertex shader.
    const float left = (q[0].x * m[0][0] + q[0].z * m[2][0] + m[3][0] + 1) * float(m_viewport[2]) / 2 + 0.5f;
    const float top = (1 - (q[0].y * m[1][1] + q[0].z * m[2][1] + m[3][1])) * float(m_viewport[3]) / 2 + 0.5f;
    const float depth = q[0].z * m[2][2] + m[3][2];
    if (!(left >= 0) || !(top >= 0) || left + pixels > float(m_viewport[2]) ||
        top + pixels > float(m_viewport[3]) || !(depth >= 0) || depth > 1)
        return false;
    // The point sits at the square's centre and keeps its side in world units for the sprite
    // shader.
    point = {(q[0].x + q[1].x) / 2, (q[0].y + q[3].y) / 2, q[0].z, q[0].colour, side};
    return true;
}

void TPlatformDevice::DrawQuad(const RVertex quad[4])
{
    if (!m_context) return;
    SyncAddress();
    RSpritePoint point;
    if (AsSpritePoint(quad, point)) {
        SetMode(kSpriteBatch);
        m_sprites.push_back(point);
        return;
    }
    // A quad that does not become a point goes out as two triangles, a fan over its four corners.
    DrawPrimitive(EPrimitive::TriangleFan, 2, quad);
}

// Stream buffers keep their storage: a new one only when the data outgrows it,
// which spares the driver freeing and zeroing a large allocation every batch.
void TPlatformDevice::Upload(uint32_t target, size_t& capacity, const void* data, size_t bytes)
{
    if (bytes > capacity) {
        // Example: capacity 1000 and 1500 bytes give 2000; 3000 bytes give 3000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

void TPlatformDevice::Flush()
{
    // With no context or nothing batched, every batch is just emptied.
    if (!m_context || (m_batch.empty() && m_sprites.empty() && m_batch3d.empty())) {
        m_batch.clear();
        m_indices.clear();
        m_sprites.clear();
        m_batch3d.clear();
        return;
    }
    // The mode decides which batch is drawn; SetMode flushes on every change, so only one batch
    // holds data.
    const bool sprites = m_batch_mode == kSpriteBatch;
    UseProgram(sprites);
    if (sprites) {
        glBindVertexArray(m_sprite_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_sprite_vbo);
        // Sprites and 3D vertices get fresh storage at each flush instead of the growing buffers
        // of the main batch.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_sprites.size() * sizeof(RSpritePoint)), m_sprites.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_POINTS, 0, GLsizei(m_sprites.size()));
        // The main vertex array and buffer are bound again, as Upload writes to whatever array
        // buffer is bound.
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        m_sprites.clear();
        return;
    }
    if (m_batch_3d) {
        glBindVertexArray(m_vao3d);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo3d);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_batch3d.size() * sizeof(RVertexN)), m_batch3d.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(m_batch_mode, 0, GLsizei(m_batch3d.size()));
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        m_batch3d.clear();
        return;
    }
    Upload(GL_ARRAY_BUFFER, m_vbo_size, m_batch.data(), m_batch.size() * sizeof(RVertex));
    if (m_batch_mode == GL_TRIANGLES) {
        // The index buffer belongs to m_vao's state, so the bound vertex array already supplies
        // it.
        Upload(GL_ELEMENT_ARRAY_BUFFER, m_ibo_size, m_indices.data(), m_indices.size() * sizeof(uint32_t));
        glDrawElements(GL_TRIANGLES, GLsizei(m_indices.size()), GL_UNSIGNED_INT, nullptr);
    } else {
        glDrawArrays(m_batch_mode, 0, GLsizei(m_batch.size()));
    }
    m_batch.clear();
    m_indices.clear();
}

// Selects the program the state needs and sends the uniforms that changed.
void TPlatformDevice::UseProgram(bool sprites)
{
    // Sprites take the sprite program; otherwise the plain one when PlainState holds, then the
    // full one for smooth shading, else the flat one.
    int32_t wanted = sprites           ? kSpriteProgram
                     : PlainState()    ? kPlainProgram
                     : m_states.smooth ? kFullProgram
                                       : kFlatProgram;
    if (wanted != m_current_program) {
        // Flat shading takes each triangle's first vertex, which the list
        // expansion keeps first. Only the flat program sets it: the convention
        // also changes how a software rasteriser sets up triangles, and with it
        // the rounding of everything else drawn.
        if (wanted == kFlatProgram || m_current_program == kFlatProgram)
            glProvokingVertex(wanted == kFlatProgram ? GL_FIRST_VERTEX_CONVENTION
                                                     : GL_LAST_VERTEX_CONVENTION);
        m_current_program = wanted;
        glUseProgram(m_programs[wanted].id);
        m_uniforms_dirty = true;
    }
    // Every uniform of the current program is sent at once; locations the program lacks are -1 and
    // OpenGL skips them.
    if (m_uniforms_dirty) {
        const RProgram& u = m_programs[m_current_program];
        RMatrix world_view =
            MatrixMultiply(m_transforms[int(ETransform::World)], m_transforms[int(ETransform::View)]);
        glUniformMatrix4fv(u.world_view, 1, GL_FALSE, &world_view.m[0][0]);
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, &m_transforms[int(ETransform::Projection)].m[0][0]);
        // The reciprocals of the viewport size; SetViewport keeps both at least 1.
        glUniform2f(u.pixel, 1.0f / float(m_viewport[2]), 1.0f / float(m_viewport[3]));
        glUniform1i(u.textured, m_bound_texture != 0);
        glUniform1i(u.modulate, m_states.texture_modulate);
        glUniform1i(u.alpha_test, m_states.alpha_test);
        glUniform1f(u.alpha_ref, float(m_states.alpha_ref));
        glUniform1i(u.fog, m_states.fog);
        float fog[4];
        ColourComponents(m_states.fog_colour, fog);
        glUniform3f(u.fog_colour, fog[0], fog[1], fog[2]);
        glUniform2f(u.fog_range, m_states.fog_start, m_states.fog_end);
        if (m_mapping_dirty) UpdateScreenMapping();
        glUniform1f(u.point_scale, m_point_scale);
        UploadLighting(u);
        m_uniforms_dirty = false;
    }
}

void TPlatformDevice::Present(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t margin)
{
    if (!m_context) return;
    Flush();
    if (m_offscreen) {
        // Nothing can show the window: the frame stays in the back buffer, where
        // captures read it. The flush hands the frame to the rasteriser as a
        // present would.
        glFlush();
        return;
    }
    // The window's drawable size in pixels sets the viewport and the flip below.
    int32_t cw = 0, ch = 0;
    SDL_GL_GetDrawableSize(m_window->Handle(), &cw, &ch);
    float c[4];
    ColourComponents(margin, c);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, cw, ch);
    // The margin shows only where the picture does not cover the window; on a
    // software rasteriser clearing a whole window is a cost of every frame.
    const bool covered = x <= 0 && y <= 0 && x + w >= cw && y + h >= ch;
    if (!covered) {
        glClearColor(c[0], c[1], c[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_back_fbo);
    // The window's rows run bottom first: the destination is flipped.
    bool same_size = w == m_area_w && h == m_area_h;
    // Example: ch 600, y 60, h 480 send source row 0 to destination y 540 in OpenGL's bottom-up
    // rows, 60 rows below the window's top; scaled pictures are filtered linearly.
    glBlitFramebuffer(0, 0, m_area_w, m_area_h, x, ch - y, x + w, ch - y - h, GL_COLOR_BUFFER_BIT,
                      same_size ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window->Handle());
    int32_t tw, th;
    uint32_t current = 0;
    // The blit and the window viewport changed the bindings, so the current target's framebuffer
    // and the device's viewport are set again.
    TargetSize(m_target, tw, th, current);
    glBindFramebuffer(GL_FRAMEBUFFER, current);
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

bool TPlatformDevice::Capture(int32_t x, int32_t y, int32_t w, int32_t h, RPixelImage& out)
{
    if (!ReadPixels(0, x, y, w, h, out)) return false;
    // Every pixel gets full alpha, so the captured image is opaque.
    for (uint32_t& p : out.pixels) p |= 0xFF000000u;
    return true;
}
