// The floor of the 3D benchmark: a bare OpenGL 3.3 program (SDL and libepoxy, no
// engine) that draws the vertices of the benchmark's scene with the runner's own
// shaders: N textured blocks and N/10 two-block tables as one static vertex
// buffer, 8 point lights and fog, the camera circling as in objects/draw.osc.
//
//   bench_d3d_floor N WARMUP FRAMES [--headless]
//
// prints "WALL_MS CPU_MS": milliseconds per frame after the warm-up, wall clock
// and processor time of every thread.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Platform_Device_Shaders.h"

namespace {

// 36 bytes with no padding: position at offset 0, normal at 12, colour at 24, texture coordinates
// at 28, the offsets the attribute pointers in main use.
struct Vertex {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// Row-vector matrices, as the runner keeps them.
struct Mat {
    // Starts at zero, which Multiply relies on when it sums into r.
    float m[4][4] = {};
};

// r[i][j] is the sum over k of a[i][k] * b[k][j]; with row vectors, Multiply(p, view) carries the
// point in p's first row through the view.
Mat Multiply(const Mat& a, const Mat& b)
{
    Mat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Divides by the length, so a zero vector would give not-a-number components.
void Normalise(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

// z points from eye to target, x = up × z and y = z × x; the axes go into the first three columns,
// and the last row holds minus each axis dotted with the eye, so the eye maps to the origin.
Mat LookAt(const float eye[3], const float at[3], const float up[3])
{
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    Normalise(z);
    float x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
    Normalise(x);
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    Mat r;
    for (int i = 0; i < 3; ++i) r.m[i][0] = x[i], r.m[i][1] = y[i], r.m[i][2] = z[i];
    auto dot = [eye](const float* a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
    r.m[3][0] = -dot(x), r.m[3][1] = -dot(y), r.m[3][2] = -dot(z), r.m[3][3] = 1;
    return r;
}

// h is the cotangent of half the field of view; depth z maps to (z * zf - zn * zf) / (zf - zn)
// over w = z, so with zn 1 and zf 3000, z 1 gives 0 and z 3000 gives 1.
Mat PerspectiveFov(float fov, float aspect, float zn, float zf)
{
    const float h = 1 / std::tan(fov / 2), w = h / aspect;
    Mat r;
    r.m[0][0] = w, r.m[1][1] = h, r.m[2][2] = zf / (zf - zn), r.m[2][3] = 1, r.m[3][2] = -zn * zf / (zf - zn);
    return r;
}

// A block as the runner makes it: six fans of four, each listed as two triangles.
void Block(std::vector<Vertex>& out, float x1, float y1, float z1, float x2, float y2, float z2)
{
    // Normal of the face and its four corners; each corner coordinate 0 or 1 picks the low or high
    // bound of the block on that axis.
    struct Face {
        float n[3];
        int c[4][3];
    };
    static const Face faces[6] = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{1, 0, 0}, {{1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1, 0, 0}}},
        {{0, -1, 0}, {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}}},
        {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    };
    // Texture coordinates of corners 0 to 3 of each face.
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Face& f : faces) {
        Vertex v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = {f.c[k][0] ? x2 : x1,
                    f.c[k][1] ? y2 : y1,
                    f.c[k][2] ? z2 : z1,
                    f.n[0],
                    f.n[1],
                    f.n[2],
                    0xFFFFFFFF,
                    uv[k][0],
                    uv[k][1]};
        // The quad 0-1-2-3 becomes triangles 0-1-2 and 0-2-3, so each block adds 36 vertices.
        for (int k : {0, 1, 2, 0, 2, 3}) out.push_back(v[k]);
    }
}

// Milliseconds of the given clock.
double Now(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// On a failed compile, prints the log and ends the process, so a returned shader always compiled.
GLuint Shader(GLenum kind, const std::string& source)
{
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "floor: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_d3d_floor N WARMUP FRAMES [--headless]\n");
        return 2;
    }
    const int n = std::atoi(argv[1]), warmup = std::atoi(argv[2]), frames = std::atoi(argv[3]);
    const bool headless = argc > 4 && std::strcmp(argv[4], "--headless") == 0;
    // Must precede SDL_Init, which chooses the video driver.
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    // Swaps do not wait for the display refresh, so frame times measure the drawing.
    SDL_GL_SetSwapInterval(0);

    // The shared shader sources are compiled with this version line placed in front of them.
    const std::string prefix = "#version 330 core\n";
    GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, prefix + kVertexShader));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, prefix + kFragmentShader));
    glLinkProgram(program);
    glUseProgram(program);
    // Looks the uniform up by name on every call, each frame included.
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };

    // The scene's vertices, once.
    const int side = int(std::ceil(std::sqrt(double(n))));
    std::vector<Vertex> vertices;
    for (int i = 0; i < n; ++i) {
        // Blocks are 20 units wide on a 40-unit grid; with n 10, side is 4, and block 5 lands at
        // (40, 40).
        const float bx = float(i % side * 40), by = float(i / side * 40);
        Block(vertices, bx, by, 0, bx + 20, by + 20, 20);
    }
    for (int i = 0; i < n / 10; ++i) {
        // Each table sits in the 20-unit gap: a slab from height 10 to 14 and a 4-by-4 leg from 0
        // to 10 under its centre.
        const float mx = float(i % side * 40 + 20), my = float(i / side * 40 + 20);
        Block(vertices, mx, my, 10, mx + 20, my + 20, 14);
        Block(vertices, mx + 8, my + 8, 0, mx + 12, my + 12, 10);
    }
    GLuint vao, vbo, texture;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Uploaded once: 36 × (n + 2 × (n / 10)) vertices, never changed afterwards.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Colour as four bytes normalised to 0..1; every vertex holds white.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));

    // One colour throughout, so the texture adds sampling work but no detail.
    std::vector<uint32_t> pixels(64 * 64, 0xFFA05040);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // A single level with nearest filtering keeps the texture complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // What the runner's render states make of 3D mode: depth test, alpha test
    // above 0, blending, lighting and fog.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, 640, 480);
    glUniform1i(at("u_texture"), 0);
    glUniform1i(at("u_textured"), 1);
    glUniform1i(at("u_modulate"), 1);
    glUniform1i(at("u_alpha_test"), 1);
    glUniform1f(at("u_alpha_ref"), 0);
    glUniform1i(at("u_fog"), 1);
    glUniform3f(at("u_fog_colour"), 0, 0, 0);
    glUniform2f(at("u_fog_range"), 200, 1200);
    glUniform2f(at("u_pixel"), 1.0f / 640, 1.0f / 480);
    glUniform1i(at("u_lighting"), 1);
    glUniform1i(at("u_light_count"), 8);
    // 60 degrees of vertical view, a 4:3 aspect matching the 640 × 480 viewport, depth from 1 to
    // 3000.
    const Mat projection = PerspectiveFov(60 * 3.14159265f / 180, 4.0f / 3, 1, 3000);
    glUniformMatrix4fv(at("u_projection"), 1, GL_FALSE, &projection.m[0][0]);

    double wall0 = 0, cpu0 = 0;
    // Centre of the grid, which spans side × 40 units on both axes.
    const float mid = float(side * 20);
    for (int frame = 0; frame < warmup + frames; ++frame) {
        // Timing starts at the first frame after the warm-up, so warm-up frames are left out.
        if (frame == warmup) wall0 = Now(CLOCK_MONOTONIC), cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        // The camera moves 0.01 radians a frame, about 628 frames per circle of radius 400 at
        // height 150.
        const float a = float(frame) * 0.01f;
        const float eye[3] = {mid + 400 * std::cos(a), mid + 400 * std::sin(a), 150},
                    target[3] = {mid, mid, 0}, up[3] = {0, 0, 1};
        const Mat view = LookAt(eye, target, up);
        glUniformMatrix4fv(at("u_world_view"), 1, GL_FALSE, &view.m[0][0]);
        // The view turns rigidly: its own 3 × 3 part is its normal matrix.
        float normal[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) normal[i * 3 + j] = view.m[i][j];
        glUniformMatrix3fv(at("u_normal_matrix"), 1, GL_FALSE, normal);
        // Eight lights: four floats of position, three of colour, four of attenuation each.
        float pos[32], colour[24], atten[32];
        for (int i = 0; i < 8; ++i) {
            Mat p;
            // World positions: light 0 at (100, 300, 60), light 4 at (700, 400, 60); y repeats
            // every three lights.
            p.m[0][0] = 100.0f + 150 * i, p.m[0][1] = 300.0f + 100 * (i % 3), p.m[0][2] = 60, p.m[0][3] = 1;
            // The shaders get the light positions already carried through the view.
            const Mat e = Multiply(p, view);
            pos[i * 4] = e.m[0][0], pos[i * 4 + 1] = e.m[0][1], pos[i * 4 + 2] = e.m[0][2],
                    pos[i * 4 + 3] = 1;
            colour[i * 3] = 1, colour[i * 3 + 1] = float(200 + 7 * i) / 255,
                       colour[i * 3 + 2] = float(150 + 10 * i) / 255;
            atten[i * 4] = 300, atten[i * 4 + 1] = 1, atten[i * 4 + 2] = 4.0f / 300, atten[i * 4 + 3] = 0;
        }
        glUniform4fv(at("u_light_pos"), 8, pos);
        glUniform3fv(at("u_light_colour"), 8, colour);
        glUniform4fv(at("u_light_atten"), 8, atten);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The whole scene in one draw call.
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        // The offscreen driver has no window to show, so the frame is only flushed.
        if (headless)
            glFlush();
        else
            SDL_GL_SwapWindow(window);
    }
    // Waits until the queued drawing is done, so the last frames count fully.
    glFinish();
    // Averages over the measured frames only.
    const double wall = (Now(CLOCK_MONOTONIC) - wall0) / frames,
                 cpu = (Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / frames;
    std::printf("%.2f %.2f\n", wall, cpu);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
