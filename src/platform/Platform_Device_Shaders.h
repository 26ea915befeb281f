#pragma once

// The device's shader sources. The vertex and fragment shaders are compiled
// with "#version 330 core" and the defines PLAIN (texture times colour, nothing
// else) or FLAT (flat shading) put before them. Kept in a header of their own
// so that the 3D benchmark's bare OpenGL program draws with the very same shaders.

// Positions arrive in the row-vector convention; GLSL reads the row-major
// arrays as the transposed matrices, so `M * v` computes v × M. The y flip
// stores rows top first, the pixel shift puts pixel centres on whole
// coordinates, and depth 0..1 becomes OpenGL's -1..1.
// Lighting is the fixed pipeline's, per vertex (Gouraud): the material's
// diffuse colour is the vertex colour, and each light adds that colour times its
// own, times the cosine of the angle between the normal and the light, times the
// attenuation of a point light (nothing beyond its range). There is no ambient
// or specular term and normals are not renormalised, as that pipeline does by
// default. Lights come in eye space; w of u_light_pos is 0 for a directional
// light, whose xyz then points towards the light. Fog is linear in the eye-space
// depth, computed per vertex as well. FLAT takes the colour of each triangle's
// first vertex.
inline const char* const kVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_normal;
uniform mat4 u_world_view;
uniform mat4 u_projection;
uniform vec2 u_pixel;
#ifdef FLAT
flat out vec4 v_colour;
#else
out vec4 v_colour;
#endif
out vec2 v_uv;
out float v_fog;
#ifndef PLAIN
const int kMaxLights = 8;
uniform bool u_lighting;
uniform int u_light_count;
uniform mat3 u_normal_matrix;
uniform vec4 u_light_pos[kMaxLights];
uniform vec3 u_light_colour[kMaxLights];
uniform vec4 u_light_atten[kMaxLights];
uniform bool u_fog;
uniform vec2 u_fog_range;
#endif
void main() {
    vec4 eye = u_world_view * vec4(a_position, 1.0);
    vec4 p = u_projection * eye;
    p.y = -p.y;
    p.xy += u_pixel * p.w;
    p.z = p.z * 2.0 - p.w;
    gl_Position = p;
    v_colour = a_colour.bgra;
    v_uv = a_uv;
    v_fog = 1.0;
    gl_PointSize = 1.0;
#ifndef PLAIN
    if (u_lighting) {
        vec3 n = u_normal_matrix * a_normal;
        vec3 sum = vec3(0.0);
        for (int i = 0; i < u_light_count; ++i) {
            vec3 l = u_light_pos[i].xyz;
            float attenuation = 1.0;
            if (u_light_pos[i].w != 0.0) {
                vec3 d = l - eye.xyz;
                float dist = length(d);
                if (dist > u_light_atten[i].x) continue;
                l = dist > 0.0 ? d / dist : vec3(0.0);
                float a = u_light_atten[i].y + u_light_atten[i].z * dist + u_light_atten[i].w * dist * dist;
                attenuation = a > 0.0 ? 1.0 / a : 1.0;
            }
            sum += u_light_colour[i] * (max(dot(n, l), 0.0) * attenuation);
        }
        v_colour.rgb = clamp(v_colour.rgb * sum, 0.0, 1.0);
    }
    if (u_fog)
        v_fog = clamp((u_fog_range.y - eye.z) / max(u_fog_range.y - u_fog_range.x, 1e-6), 0.0, 1.0);
#endif
}
)";

// Point sprites: the point's side in pixels comes from its side in world units;
// the point shows the whole texture in one colour.
inline const char* const kSpriteVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in float a_side;
uniform mat4 u_world_view;
uniform mat4 u_projection;
uniform vec2 u_pixel;
uniform float u_point_scale;
flat out vec4 v_colour;
void main() {
    vec4 p = u_projection * (u_world_view * vec4(a_position, 1.0));
    p.y = -p.y;
    p.xy += u_pixel * p.w;
    p.z = p.z * 2.0 - p.w;
    gl_Position = p;
    gl_PointSize = a_side * u_point_scale;
    v_colour = a_colour.bgra;
}
)";

inline const char* const kSpriteFragmentShader = R"(#version 330 core
flat in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() {
    o_colour = texture(u_texture, gl_PointCoord) * v_colour;
}
)";

// Stage 0 of the fixed pipeline: texture × diffuse (or the texture alone); a
// missing texture reads as opaque white. Then the alpha test and linear fog.
// Mesa's software rasteriser runs every branch on a uniform for each pixel
// (drawing 32 x 32 sprites half again as slow), so the usual case, a texture
// times the diffuse colour with neither alpha test nor fog, has a program of its
// own with the branches compiled out (PLAIN). Both compute the same colours.
inline const char* const kFragmentShader = R"(
#ifdef FLAT
flat in vec4 v_colour;
#else
in vec4 v_colour;
#endif
in vec2 v_uv;
in float v_fog;
uniform sampler2D u_texture;
uniform bool u_textured;
uniform bool u_modulate;
uniform bool u_alpha_test;
uniform float u_alpha_ref;
uniform bool u_fog;
uniform vec3 u_fog_colour;
out vec4 o_colour;
void main() {
#ifdef PLAIN
    o_colour = texture(u_texture, v_uv) * v_colour;
#else
    vec4 t = u_textured ? texture(u_texture, v_uv) : vec4(1.0);
    vec4 c = u_modulate ? t * v_colour : t;
    if (u_alpha_test && floor(c.a * 255.0 + 0.5) <= u_alpha_ref) discard;
    if (u_fog) c.rgb = mix(u_fog_colour, c.rgb, v_fog);
    o_colour = c;
#endif
}
)";
